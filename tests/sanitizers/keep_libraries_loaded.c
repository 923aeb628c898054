/* Preloaded into every test process of the sanitizer build: libraries are never unloaded.
 * The GL driver keeps allocations alive through its own static data until exit; once SDL unloads
 * it, that data is unmapped, the allocations look leaked, and the leak checker can only call
 * their origin "unknown module", which no suppression can name. Kept loaded, they stay reachable. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
