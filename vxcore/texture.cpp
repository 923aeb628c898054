// Textures: file images shared by path, generated textures and render targets. Each keeps a CPU
// copy (render targets only once locked) so it can be rebuilt when the GL context is recreated.
#include "vxcore/texture.h"

#include "vxcore/fill_choices.h"
#include "vxcore/gl_state.h"
#include "vxcore/gl_texture.h"
#include "vxcore/image_codec.h"
#include "vxcore/log.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace VX40 {

// A GL texture shared by many small images, packed in shelves. Freed places are reused, so
// short-lived textures (text that changes) do not make pages grow; a page goes with its last image.
// A page starts at a quarter of the full size and doubles when full: the driver clears every byte
// of a new texture, and a level with a few small images should not pay for a full-size page before
// its first frame (nor for growing twice, which costs more than starting at this size).
struct AtlasPage
{
    static constexpr int kMinSize = 1024, kMaxSize = 2048;

    struct Shelf
    {
        int y = 0, height = 0;
        int end = 0;                          // first free column after the used ones
        std::vector<std::pair<int, int>> gaps; // freed (x, width) before `end`
    };

    GLuint name = 0;
    int width = kMinSize, height = kMinSize;
    std::vector<Shelf> shelves;
    int shelvesEnd = 0; // first row below the last shelf
    std::unordered_set<TTexture*> members;

    ~AtlasPage()
    {
        if (name && gl::ContextAlive())
        {
            gl::ForgetTexture(name);
            glDeleteTextures(1, &name);
        }
    }

    bool Allocate(int width, int height, int& x, int& y)
    {
        for (Shelf& shelf : shelves)
        {
            // A shelf much taller than the image would waste most of its height.
            if (shelf.height < height || shelf.height > height * 2 + 8)
                continue;
            for (size_t i = 0; i < shelf.gaps.size(); ++i)
            {
                auto& gap = shelf.gaps[i];
                if (gap.second < width)
                    continue;
                x = gap.first;
                y = shelf.y;
                gap.first += width;
                gap.second -= width;
                if (gap.second == 0)
                    shelf.gaps.erase(shelf.gaps.begin() + long(i));
                return true;
            }
            if (this->width - shelf.end >= width)
            {
                x = shelf.end;
                y = shelf.y;
                shelf.end += width;
                return true;
            }
        }
        if (this->height - shelvesEnd < height || width > this->width)
            return false;
        Shelf shelf;
        shelf.y = shelvesEnd;
        shelf.height = height;
        shelf.end = width;
        shelves.push_back(shelf);
        shelvesEnd += height;
        x = 0;
        y = shelf.y;
        return true;
    }

    void Free(int x, int y, int width)
    {
        for (size_t s = 0; s < shelves.size(); ++s)
        {
            Shelf& shelf = shelves[s];
            if (shelf.y != y)
                continue;
            shelf.gaps.emplace_back(x, width);
            std::sort(shelf.gaps.begin(), shelf.gaps.end());
            // Merge neighbours, then give a gap that reaches the end back to the tail.
            std::vector<std::pair<int, int>> merged;
            for (const auto& gap : shelf.gaps)
                if (!merged.empty() && merged.back().first + merged.back().second == gap.first)
                    merged.back().second += gap.second;
                else
                    merged.push_back(gap);
            if (!merged.empty() && merged.back().first + merged.back().second == shelf.end)
            {
                shelf.end = merged.back().first;
                merged.pop_back();
            }
            shelf.gaps = std::move(merged);
            while (!shelves.empty() && shelves.back().end == 0)
            {
                shelvesEnd = shelves.back().y;
                shelves.pop_back();
            }
            return;
        }
    }
};

// The one place allowed to build textures and set their private fields.
struct TextureAccess
{
    static std::shared_ptr<TTexture> Make(uint32_t width, uint32_t height, int type)
    {
        std::shared_ptr<TTexture> texture(new TTexture());
        texture->width_ = width;
        texture->height_ = height;
        texture->type_ = type;
        return texture;
    }
    static void SetOpaque(TTexture& texture, bool opaque) { texture.opaque_ = opaque; }
};

namespace {

// Leaked on purpose: textures held by static objects die after ordinary statics would.
std::unordered_set<TTexture*>& LiveTextures()
{
    static auto* live = new std::unordered_set<TTexture*>();
    return *live;
}

std::unordered_map<str, std::weak_ptr<TTexture>>& FileCache()
{
    static auto* cache = new std::unordered_map<str, std::weak_ptr<TTexture>>();
    return *cache;
}

size_t ByteSize(const TTexture& texture)
{
    return size_t(texture.GetWidth()) * texture.GetHeight() * 4;
}

bool AllAlphaOpaque(const uint8_t* bgra, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
        if (bgra[i * 4 + 3] != 0xFF)
            return false;
    return true;
}

std::vector<std::weak_ptr<AtlasPage>>& Pages()
{
    static auto* pages = new std::vector<std::weak_ptr<AtlasPage>>();
    return *pages;
}

// Small enough to share a page: large images gain nothing from batching and would crowd it.
bool Pageable(uint32_t width, uint32_t height)
{
    return width <= 512 && height <= 512 && width * height <= 65536 && gl::MaxTextureSize() >= AtlasPage::kMaxSize;
}

void UploadToPage(TTexture& texture);

// Doubles a page's sides, false at the largest size. Places keep their pixel positions, but their
// texture coordinates change and the GL texture is made anew: pending draws from the page go
// first, then every member is copied into the bigger texture from its CPU copy.
bool GrowPage(AtlasPage& page)
{
    if (page.width >= AtlasPage::kMaxSize && page.height >= AtlasPage::kMaxSize)
        return false;
    if (page.name && gl::ContextAlive())
    {
        if (!page.members.empty())
            internal::RendererTextureChanging(*page.members.begin());
        gl::ForgetTexture(page.name);
        glDeleteTextures(1, &page.name);
        page.name = 0;
    }
    page.width *= 2;
    page.height *= 2;
    for (TTexture* member : page.members)
        member->impl().pageStale = true;
    if (gl::ContextAlive())
        for (TTexture* member : page.members)
            UploadToPage(*member);
    return true;
}

// Gives a small texture its place in a page (with its one-pixel border).
void PlaceInPage(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    const int w = int(texture.GetWidth()) + 2, h = int(texture.GetHeight()) + 2;
    auto& pages = Pages();
    int x = 0, y = 0;
    std::shared_ptr<AtlasPage> page;
    for (size_t i = 0; i < pages.size();)
    {
        std::shared_ptr<AtlasPage> candidate = pages[i].lock();
        if (!candidate)
        {
            pages.erase(pages.begin() + long(i));
            continue;
        }
        if (candidate->Allocate(w, h, x, y))
        {
            page = candidate;
            break;
        }
        ++i;
    }
    // Full pages grow before another page is started: images that share a page share draws.
    for (size_t i = 0; !page && i < pages.size(); ++i)
    {
        std::shared_ptr<AtlasPage> candidate = pages[i].lock();
        while (candidate && !page && GrowPage(*candidate))
            if (candidate->Allocate(w, h, x, y))
                page = candidate;
    }
    if (!page)
    {
        page = std::make_shared<AtlasPage>();
        while (!page->Allocate(w, h, x, y))
            if (!GrowPage(*page))
                return;
        pages.push_back(page);
    }
    page->members.insert(&texture);
    t.page = page;
    t.pageX = x + 1;
    t.pageY = y + 1;
    t.pageStale = true;
}

// Our B,G,R,A bytes as one 32-bit word per pixel, the form a driver stores without converting.
constexpr GLenum kPixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
GLenum PixelFormat()
{
    return internal::FillChosen(internal::kFillRgbaTextures) ? GL_RGBA : GL_BGRA;
}

bool TooLarge(uint32_t width, uint32_t height)
{
    const uint32_t limit = uint32_t(gl::MaxTextureSize());
    return width > limit || height > limit;
}

void MakeFramebuffer(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    glGenFramebuffers(1, &t.framebuffer);
    gl::BindFramebuffer(t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        vxWriteDbg("vxcore: a %ux%u render target is not supported by the device", texture.GetWidth(),
                   texture.GetHeight());
        gl::ForgetFramebuffer(t.framebuffer);
        glDeleteFramebuffers(1, &t.framebuffer);
        t.framebuffer = 0;
        return;
    }
    // Fresh target storage is undefined; a target starts transparent unless it has a CPU copy.
    if (!(t.pixels && t.cpuCurrent))
        internal::RendererClearFramebuffer(t.framebuffer);
}

// Creates (or refills) the GL texture from the CPU copy; render targets also get their framebuffer.
void UploadToGl(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    const GLsizei w = GLsizei(texture.GetWidth()), h = GLsizei(texture.GetHeight());
    const uint8_t* data = (t.pixels && t.cpuCurrent) ? t.pixels.get() : nullptr;
    if (t.name)
    {
        gl::BindTexture(t.name);
        if (data)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, PixelFormat(), kPixelType, data);
    }
    else
    {
        glGenTextures(1, &t.name);
        gl::BindTexture(t.name);
        // Sampling state comes from sampler objects; these only make the texture complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // The unsized format lets the driver store the texture in the order of our pixels, so
        // uploads (and read-backs) are straight copies; asking for RGBA8 gets R,G,B,A storage from
        // Mesa and a byte swap of every pixel on each upload.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, PixelFormat(), kPixelType, data);
    }
    t.gpuStale = false;
    if (t.wantsFramebuffer && !t.framebuffer)
        MakeFramebuffer(texture);
}

// Copies the texture into its page with the border that repeats its edge pixels.
void UploadToPage(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    AtlasPage& page = *t.page;
    if (!page.name)
    {
        glGenTextures(1, &page.name);
        gl::BindTexture(page.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.width, page.height, 0, PixelFormat(), kPixelType, nullptr);
        // Whatever the page held went with the old GL texture.
        for (TTexture* member : page.members)
            member->impl().pageStale = true;
    }
    t.pageStale = false;
    if (!(t.pixels && t.cpuCurrent))
        return;
    const int w = int(texture.GetWidth()), h = int(texture.GetHeight());
    const int pw = w + 2, ph = h + 2;
    std::vector<uint32_t> padded(size_t(pw) * size_t(ph));
    const uint32_t* src = reinterpret_cast<const uint32_t*>(t.pixels.get());
    for (int y = 0; y < ph; ++y)
    {
        const uint32_t* row = src + size_t(std::min(std::max(y - 1, 0), h - 1)) * size_t(w);
        uint32_t* out = padded.data() + size_t(y) * size_t(pw);
        out[0] = row[0];
        std::memcpy(out + 1, row, size_t(w) * 4);
        out[pw - 1] = row[w - 1];
    }
    gl::BindTexture(page.name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, t.pageX - 1, t.pageY - 1, pw, ph, PixelFormat(), kPixelType, padded.data());
}

// A texture that just got its place: uploaded now, so that its first draw does not have to
// interrupt a batch drawing from the same page.
void PageNew(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    t.gpuStale = true; // its own GL texture, if a draw needs one, is made then
    if (!gl::ContextAlive())
        return;
    // The place may have held a texture freed since, which pending draws may still read.
    internal::RendererTextureChanging(&texture);
    UploadToPage(texture);
}

void DropGl(TTexture::Impl& t)
{
    if (t.framebuffer)
    {
        gl::ForgetFramebuffer(t.framebuffer);
        glDeleteFramebuffers(1, &t.framebuffer);
        t.framebuffer = 0;
    }
    if (t.name)
    {
        gl::ForgetTexture(t.name);
        glDeleteTextures(1, &t.name);
        t.name = 0;
    }
}

} // namespace

TTexture::TTexture() : impl_(new Impl)
{
    LiveTextures().insert(this);
}

TTexture::~TTexture()
{
    // After the context is gone the GL names died with it; only forget them.
    if (gl::ContextAlive())
        DropGl(*impl_);
    LiveTextures().erase(this);
    if (impl_->page)
    {
        impl_->page->members.erase(this);
        impl_->page->Free(impl_->pageX - 1, impl_->pageY - 1, int(width_) + 2);
    }
    if (!impl_->path.empty())
    {
        auto& cache = FileCache();
        auto it = cache.find(impl_->path);
        if (it != cache.end() && it->second.expired())
            cache.erase(it);
    }
}

namespace {
// An image decoded ahead of its Get, or being decoded.
struct AheadImage
{
    bool done = false, ok = false;
    bool counted = false; // its bytes are in DecodedAhead::bytes
    internal::DecodedImage image;
    std::string damage;
};

struct DecodedAhead
{
    std::mutex mutex;
    std::condition_variable finished;
    std::unordered_map<std::string, std::shared_ptr<AheadImage>> images;
    uint64_t bytes = 0; // of the finished images held
};

// Never destroyed: a decoding thread may still use it while the process exits.
DecodedAhead& Ahead()
{
    static DecodedAhead* ahead = new DecodedAhead;
    return *ahead;
}

uint64_t BytesOf(const internal::DecodedImage& image)
{
    return uint64_t(image.width) * image.height * 4;
}

// The image decoded ahead for `path`, waiting for it if it is being decoded, and only once. False
// when there is none, or when it cannot stand for the ordinary decode (that one then gives the
// usual message).
bool TakeDecodedAhead(const std::string& path, internal::DecodedImage& out)
{
    DecodedAhead& ahead = Ahead();
    std::shared_ptr<AheadImage> entry;
    {
        std::unique_lock<std::mutex> lock(ahead.mutex);
        auto it = ahead.images.find(path);
        if (it == ahead.images.end())
            return false;
        entry = it->second;
        ahead.finished.wait(lock, [&] { return entry->done; });
        ahead.images.erase(path);
        // An image that came out over the bound, which its Get was already waiting for, was never counted.
        if (entry->counted)
            ahead.bytes -= BytesOf(entry->image);
    }
    const uint32_t maxSide = uint32_t(gl::MaxTextureSize());
    if (!entry->ok || entry->image.width > maxSide || entry->image.height > maxSide)
        return false;
    if (!entry->damage.empty())
        internal::LogDamagedImage(path, entry->damage);
    out = std::move(entry->image);
    return true;
}
} // namespace

void TTexture::DecodeAhead(const str& path)
{
    DecodedAhead& ahead = Ahead();
    auto entry = std::make_shared<AheadImage>();
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (ahead.bytes >= kMaxDecodedAheadBytes || !ahead.images.emplace(path, entry).second)
            return;
    }
    std::string error;
    entry->ok =
        internal::DecodeImageFile(path, entry->image, error, internal::kDefaultMaxSide, &entry->damage);
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        entry->done = true;
        auto it = ahead.images.find(path);
        if (it != ahead.images.end() && it->second == entry && entry->ok)
        {
            if (ahead.bytes + BytesOf(entry->image) <= kMaxDecodedAheadBytes)
            {
                ahead.bytes += BytesOf(entry->image);
                entry->counted = true;
            }
            else
                ahead.images.erase(it); // over the bound: Get decodes it in the ordinary way
        }
    }
    ahead.finished.notify_all();
}

void TTexture::ForgetDecodedAhead()
{
    DecodedAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    // Images still being decoded are dropped by their decoder when it finds them gone.
    ahead.images.clear();
    ahead.bytes = 0;
}

std::shared_ptr<TTexture> TTexture::Get(const str& path)
{
    auto& cache = FileCache();
    auto it = cache.find(path);
    if (it != cache.end())
        if (auto shared = it->second.lock())
            return shared;

    internal::DecodedImage image;
    std::string error;
    if (!TakeDecodedAhead(path, image) &&
        !internal::DecodeImageFile(path, image, error, uint32_t(gl::MaxTextureSize())))
    {
        vxWriteDbg("vxcore: could not load texture \"%s\": %s", path.c_str(), error.c_str());
        return {};
    }
    if (image.width == 0 || image.height == 0 || TooLarge(image.width, image.height))
    {
        vxWriteDbg("vxcore: texture \"%s\" is %ux%u, outside what the device accepts (max %d)", path.c_str(),
                   image.width, image.height, gl::MaxTextureSize());
        return {};
    }
    auto texture = TextureAccess::Make(image.width, image.height, kGenerated);
    TextureAccess::SetOpaque(*texture, image.opaque);
    Impl& t = texture->impl();
    t.pixels = std::move(image.bgra);
    t.cpuCurrent = true;
    t.path = path;
    // A paged image gets its own GL texture only if a draw needs one (repeated addressing).
    if (Pageable(image.width, image.height))
        PlaceInPage(*texture);
    if (t.page)
        PageNew(*texture);
    else if (gl::ContextAlive())
        UploadToGl(*texture);
    else
        t.gpuStale = true;
    cache[path] = texture;
    return texture;
}

std::shared_ptr<TTexture> TTexture::Create(uint32_t width, uint32_t height, bool /*flag*/, int type)
{
    if (width == 0 || height == 0 || TooLarge(width, height))
    {
        vxWriteDbg("vxcore: cannot create a %ux%u texture (sides must be 1..%d)", width, height,
                   gl::MaxTextureSize());
        return {};
    }
    if (type != kRenderTarget)
        type = kGenerated;
    auto texture = TextureAccess::Make(width, height, type);
    Impl& t = texture->impl();
    if (type == kGenerated)
    {
        t.pixels.reset(new (std::nothrow) uint8_t[ByteSize(*texture)]());
        if (!t.pixels)
        {
            vxWriteDbg("vxcore: out of memory for a %ux%u texture", width, height);
            return {};
        }
        t.cpuCurrent = true;
        if (Pageable(width, height))
            PlaceInPage(*texture);
    }
    else
    {
        t.wantsFramebuffer = true;
    }
    if (t.page)
    {
        PageNew(*texture);
        return texture;
    }
    if (gl::ContextAlive())
        UploadToGl(*texture);
    else
        t.gpuStale = true;
    return texture;
}

bool TTexture::Lock(LockMode mode, uint8_t*& pixels, uint32_t& pitchInPixels)
{
    Impl& t = *impl_;
    if (t.lockMode >= 0 || width_ == 0 || height_ == 0)
        return false;
    if (!t.pixels)
    {
        t.pixels.reset(new (std::nothrow) uint8_t[ByteSize(*this)]());
        if (!t.pixels)
            return false;
    }
    // A target's pixels live on the GPU; bring them back even for writing, since a caller may
    // change only a few and the whole copy is uploaded on Unlock.
    if (type_ == kRenderTarget && !t.cpuCurrent)
    {
        const GLuint framebuffer = internal::TextureFramebuffer(*this);
        if (framebuffer &&
            internal::RendererReadFramebuffer(framebuffer, int(width_), int(height_), t.pixels.get()))
            t.cpuCurrent = true;
    }
    t.lockMode = mode;
    pixels = t.pixels.get();
    pitchInPixels = width_;
    return true;
}

void TTexture::Unlock(Opacity opacity)
{
    Impl& t = *impl_;
    const int mode = t.lockMode;
    t.lockMode = -1;
    if (mode < 0 || mode == kLockRead)
        return;
    t.cpuCurrent = true;
    // An opaque texture saves blending on every draw; unless the writer says, a scan finds out
    // (it stops at the first translucent pixel, so text costs little and opaque images the most).
    if (type_ == kRenderTarget || opacity == kOpacityTranslucent)
        opaque_ = false;
    else if (opacity == kOpacityOpaque)
        opaque_ = true;
    else
        opaque_ = AllAlphaOpaque(t.pixels.get(), size_t(width_) * height_);
    internal::RendererTextureChanging(this);
    if (t.page)
    {
        if (gl::ContextAlive())
            UploadToPage(*this);
        else
            t.pageStale = true;
    }
    if (gl::ContextAlive() && t.name)
        UploadToGl(*this);
    else
        t.gpuStale = true;
}

bool TTexture::PrepareRenderTarget()
{
    if (type_ != kRenderTarget)
        return false;
    impl_->wantsFramebuffer = true;
    // Without a context the framebuffer is made when one appears.
    return !gl::ContextAlive() || internal::TextureFramebuffer(*this) != 0;
}

namespace internal {

GLuint TextureName(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    if (!gl::ContextAlive())
        return 0;
    if (!t.name || t.gpuStale)
        UploadToGl(texture);
    return t.name;
}

GLuint TextureFramebuffer(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    if (!gl::ContextAlive() || !t.wantsFramebuffer)
        return 0;
    if (!TextureName(texture))
        return 0;
    if (!t.framebuffer)
        MakeFramebuffer(texture);
    return t.framebuffer;
}

void TextureDrawnInto(TTexture& texture)
{
    texture.impl().cpuCurrent = false;
}

void TexturesRestore()
{
    for (TTexture* texture : LiveTextures())
    {
        TTexture::Impl& t = texture->impl();
        if (t.page)
            t.gpuStale = true; // its own GL texture, if a draw needs one, is made then
        else
            UploadToGl(*texture);
    }
}

const void* TexturePlace(TTexture& texture, float place[4])
{
    TTexture::Impl& t = texture.impl();
    if (!t.page)
        return nullptr;
    if (gl::ContextAlive() && (t.pageStale || !t.page->name))
    {
        // Pending draws may still read what this place held (a texture freed since).
        internal::RendererTextureChanging(&texture);
        UploadToPage(texture);
    }
    const float invW = 1.0f / float(t.page->width), invH = 1.0f / float(t.page->height);
    place[0] = float(t.pageX) * invW;
    place[1] = float(t.pageY) * invH;
    place[2] = float(texture.GetWidth()) * invW;
    place[3] = float(texture.GetHeight()) * invH;
    return t.page.get();
}

GLuint TexturePageName(TTexture& texture)
{
    TTexture::Impl& t = texture.impl();
    if (!gl::ContextAlive() || !t.page)
        return 0;
    if (t.pageStale || !t.page->name)
        UploadToPage(texture);
    return t.page->name;
}

void TexturesDropGl()
{
    for (TTexture* texture : LiveTextures())
    {
        TTexture::Impl& t = texture->impl();
        DropGl(t);
        if (t.page)
        {
            t.pageStale = true;
            if (t.page->name)
            {
                gl::ForgetTexture(t.page->name);
                glDeleteTextures(1, &t.page->name);
                t.page->name = 0;
            }
        }
        // Whatever was only on the GPU is gone; a target comes back transparent.
        if (texture->GetType() == TTexture::kRenderTarget && !t.cpuCurrent)
            t.pixels.reset();
        t.gpuStale = true;
    }
}

} // namespace internal
} // namespace VX40
