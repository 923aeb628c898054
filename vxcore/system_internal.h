// Private to the platform library: the loop tells the system services when SDL's video stops.
#pragma once

namespace VX40::internal {

// SDL frees every cursor when its video subsystem stops; drop the cached handles before that.
void ForgetSystemCursors();

} // namespace VX40::internal
