/*
 * Implements a drawing device on OpenGL 4.5 whose state setters only record values, while the draw
 * calls upload changed resources and let the translator turn the recorded states into GL state.
 * One thread at a time owns the context: BeginThread claims it and creates the GL objects,
 * EndThread deletes them and releases it, and the calls that draw, read or present are refused on
 * other threads. Drawing goes either straight to the window or to an own frame buffer that Present
 * copies there. Textures and buffers keep their pixels and bytes themselves, so their GL objects
 * can be created anew at the next use. When a resource goes away its GL name is queued and deleted
 * later on the drawing thread.
 */
#include "platform/gl_device.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <link.h>

#include "platform/gl_api.h"
#include "platform/state_index.h"

namespace platform
{
namespace
{

// Uploads go through a unit no stage uses, so the stages' bindings stay.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 15;

// The OpenGL driver stays loaded until the process ends, even after the
// window system lets go of it: what the driver keeps for its own use is then
// still attributed to it when leak checks look at the stacks at exit.
void KeepDriverLoaded()
{
    // Visits each loaded library; returning 0 from the callback continues the walk, so every
    // driver library that matches is marked.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            // An entry without a name, such as the main program, has no path that could be opened
            // again.
            const char* name = info->dlpi_name;
            if (name == nullptr || name[0] == '\0')
                return 0;
            const char* file = std::strrchr(name, '/');
            file = file != nullptr ? file + 1 : name;
            const size_t length = std::strlen(file);
            // The suffix "_dri.so" is 7 characters long, and the length test keeps file + length -
            // 7 inside the string. The second test compares the 14 characters of "libGLX_mesa.so"
            // only, so a name with a version after it, such as libGLX_mesa.so.0, matches too.
            const bool driver = (length > 7 && std::strcmp(file + length - 7, "_dri.so") == 0) ||
                                std::strncmp(file, "libGLX_mesa.so", 14) == 0;
            if (driver)
            {
                // Already loaded: this only marks it as never to be unloaded.
                (void)dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// Mesa's software rasterizers send every batch of a draw that needs clipping
// through a small vertex buffer and, each time it fills, reset the whole
// batch's vertices: a long draw costs about the square of its length on the
// drawing thread. Short draws keep it linear; consecutive draws of the same
// list give the same pixels in the same order.
constexpr uint32_t kSoftwarePrimitivesPerDraw = 100;

// Calls draw(mode, first element, elements) for each piece of at most
// `perDraw` primitives of the type in turn (0: all in one); the elements are
// the vertices or indices the pieces take, counted from the draw's first.
template <typename Draw>
void DrawInPieces(PrimitiveType type, uint32_t primitiveCount, uint32_t perDraw, Draw&& draw)
{
    // With 250 triangles and perDraw 100 the pieces start at elements 0, 300 and 600 and take 300,
    // 300 and 150 elements. With perDraw 0 the piece is the whole count, and a count of 0 never
    // enters the loop, so the zero step does no harm.
    const uint32_t perPrimitive = type == PrimitiveType::TriangleList ? 3 : 1;
    const GLenum mode = type == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_POINTS;
    const uint32_t piece = perDraw != 0 ? perDraw : primitiveCount;
    for (uint32_t done = 0; done < primitiveCount; done += piece)
        draw(mode, static_cast<uint64_t>(done) * perPrimitive,
             std::min(piece, primitiveCount - done) * perPrimitive);
}

// Stores a state and marks its uniform group for upload only when it changed.
template <typename T> void StoreChange(GlStateTranslator& translator, UniformGroup group, T& current, T value)
{
    // Setting a value again costs no upload. The setters for matrices, lights and materials do not
    // compare and mark their group on each call.
    if (current != value)
    {
        current = value;
        translator.Touch(group);
    }
}

// Stores a per-stage state (texture stage or sampler); state 0 and the
// states past the table are not settable.
template <size_t StateCount>
bool StoreStageState(uint32_t (&table)[kStageCount][StateCount], uint32_t stage, uint32_t state,
                     uint32_t value, bool valid)
{
    // The bounds are tested before the table is indexed. The caller has already worked out
    // `valid`, so a refused value leaves the table as it was.
    if (stage >= kStageCount || state == 0 || state >= StateCount || !valid)
        return false;
    table[stage][state] = value;
    return true;
}

// A buffer the device is losing: no longer bound, its GL name queued for
// deletion on the drawing thread.
template <typename Buffer>
void ForgetBuffer(Buffer*& bound, const Buffer* buffer, std::vector<uint32_t>& dead)
{
    // Clearing the binding first keeps a later draw from following a pointer to a buffer that no
    // longer exists. A handle of 0 means the buffer was never uploaded, so there is nothing to
    // delete.
    if (bound == buffer)
        bound = nullptr;
    if (buffer->deviceHandle != 0)
        dead.push_back(buffer->deviceHandle);
}

// The frame buffer that holds the finished frame: a multisampled one is first
// resolved into its single-sample twin.
GLuint ResolveFrame(const GlApi& gl, bool multisampled, GLuint frameBuffer, GLuint resolveFrameBuffer,
                    GLint width, GLint height)
{
    // Returns a frame buffer name but does not restore bindings: after a resolve the read and draw
    // bindings differ, and callers must bind their target again. Source and destination rectangles
    // are equal because OpenGL does not scale while resolving samples.
    if (!multisampled)
        return frameBuffer;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFrameBuffer);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolveFrameBuffer;
}

// glGetString gives null on an error; that counts as a hardware renderer, whose draws are not
// split.
bool IsSoftwareRasterizer(const GLubyte* renderer)
{
    if (renderer == nullptr)
        return false;
    const std::string name = reinterpret_cast<const char*>(renderer);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

} // namespace

// Makes no GL call, since no context is current yet; the GL objects come with BeginThread. The
// sample count is only a request until then. The target is held by reference and must outlive the
// device.
GlDevice::GlDevice(GlTarget& target, uint32_t width, uint32_t height, uint32_t samples, bool verticalSync)
    : m_target(target), m_width(width), m_height(height), m_samples(samples), m_verticalSync(verticalSync)
{
    m_translator.States().SetDefaults(width, height);
    m_tracker->listener = this;
}

// On the drawing thread EndThread deletes the GL objects properly. Elsewhere the handles are only
// set to 0, so that a resource outliving the device counts as not uploaded. The listener is
// removed so that such a resource no longer reports to this device when it goes.
GlDevice::~GlDevice()
{
    if (OnDrawingThread())
        EndThread();
    m_tracker->listener = nullptr;
    // Without the context the objects cannot be deleted; they go with it.
    for (Texture* texture : m_tracker->textures)
        texture->deviceHandle = 0;
    for (VertexBuffer* buffer : m_tracker->vertexBuffers)
        buffer->deviceHandle = 0;
    for (IndexBuffer* buffer : m_tracker->indexBuffers)
        buffer->deviceHandle = 0;
}

// m_active is tested as well as the thread, because between EndThread and the next BeginThread no
// thread owns the context.
bool GlDevice::OnDrawingThread() const
{
    return m_active && m_thread == std::this_thread::get_id();
}

bool GlDevice::WaitsForDisplay() const
{
    return m_target.WaitsForDisplay();
}

// Calling it again on the owning thread succeeds without doing anything; on another thread it
// fails until the owner has called EndThread. Failures before m_active is set only release the
// context, while later ones go through EndThread, which also deletes whatever was created by then.
bool GlDevice::BeginThread()
{
    if (m_active)
        return m_thread == std::this_thread::get_id();
    if (!m_target.MakeCurrent(m_verticalSync))
        return false;
    if (!LoadGlApi())
    {
        m_target.LeaveThread();
        return false;
    }
    const GlApi& gl = Gl();
    GLint major = 0;
    GLint minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Accepts 4.5, 4.6 and any higher major version; 4.4 is refused. glClipControl, which
    // ChooseDrawTarget depends on, is core from 4.5.
    if (major < 4 || (major == 4 && minor < 5))
    {
        m_target.LeaveThread();
        return false;
    }
    // Set before any object is created, because EndThread returns at once unless OnDrawingThread
    // holds and could not clean up after a later failure.
    m_thread = std::this_thread::get_id();
    m_active = true;
    m_presented = false;
    KeepDriverLoaded();

    gl.GenVertexArrays(1, &m_vertexArray);
    gl.BindVertexArray(m_vertexArray);
    // Pixels travel as 32-bit values, so rows are multiples of 4 bytes and an alignment of 4 adds
    // no padding in uploads or reads.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.Disable(GL_DITHER);
    gl.PointSize(1.0f);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Lowers the request to what the driver offers: 8 wanted with a limit of 4 gives 4. The inner
    // max keeps a negative answer from turning into a huge unsigned number.
    m_samples = std::min(m_samples, static_cast<uint32_t>(std::max(maxSamples, 0)));
    // One sample per pixel brings nothing over none, and 0 avoids the resolve step and allows
    // drawing straight to the window.
    if (m_samples == 1)
        m_samples = 0;
    // Empties errors left from before, so that the check after the anisotropy query sees only that
    // query's own. The limit of 16 ends the loop even if the driver keeps reporting errors.
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    GLfloat maxAnisotropy = 1.0f;
    gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy);
    // Drivers without anisotropic filtering report an error here.
    if (gl.GetError() != GL_NO_ERROR)
        maxAnisotropy = 1.0f;

    m_primitivesPerDraw = IsSoftwareRasterizer(gl.GetString(GL_RENDERER)) ? kSoftwarePrimitivesPerDraw : 0;

    // The window's buffer serves as back buffer only with full depth and
    // stencil planes.
    GLint depthBits = 0;
    GLint stencilBits = 0;
    // GL_DEPTH and GL_STENCIL name planes of the window's own buffer, so frame buffer 0 must be
    // bound for these queries.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                           &depthBits);
    gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                           &stencilBits);
    if (gl.GetError() != GL_NO_ERROR)
        depthBits = stencilBits = 0;
    // A window with 24 depth and 8 stencil bits qualifies, one with 16 and 0 does not. This must
    // be known before CreateBackBuffer, which ends by choosing the draw target.
    m_windowHasPlanes = depthBits >= 24 && stencilBits >= 8;

    const bool ok = CreateBackBuffer() && m_translator.CreateObjects(maxAnisotropy);
    if (!ok || gl.GetError() != GL_NO_ERROR)
    {
        EndThread();
        return false;
    }
    return true;
}

// Runs in an order that needs the context to the end: queued names, live resources, the
// translator's objects and the back buffer are deleted, Finish waits for the driver, and only then
// is the context released. The handles become 0, so a resource still in use is uploaded in full if
// a thread begins drawing again.
void GlDevice::EndThread()
{
    if (!OnDrawingThread())
        return;
    const GlApi& gl = Gl();
    DeleteDeadObjects();
    for (Texture* texture : m_tracker->textures)
    {
        if (texture->deviceHandle != 0)
            gl.DeleteTextures(1, &texture->deviceHandle);
        texture->deviceHandle = 0;
    }
    auto deleteBuffer = [&gl](Buffer* buffer)
    {
        if (buffer->deviceHandle != 0)
            gl.DeleteBuffers(1, &buffer->deviceHandle);
        buffer->deviceHandle = 0;
    };
    for (VertexBuffer* buffer : m_tracker->vertexBuffers)
        deleteBuffer(buffer);
    for (IndexBuffer* buffer : m_tracker->indexBuffers)
        deleteBuffer(buffer);
    m_translator.DeleteObjects();
    DeleteBackBuffer();
    if (m_vertexArray != 0)
        gl.DeleteVertexArrays(1, &m_vertexArray);
    m_vertexArray = 0;
    gl.Finish();
    m_active = false;
    m_thread = std::thread::id();
    m_target.LeaveThread();
}

// Builds the frame buffer even if drawing goes to the window, so that ChooseDrawTarget can switch
// to it when the window changes size. On failure the names made so far stay in the members, where
// DeleteBackBuffer finds them.
bool GlDevice::CreateBackBuffer()
{
    ForgetClearedPlanes();
    const GlApi& gl = Gl();
    // Colour and depth storage take the same sample count, since a frame buffer whose attachments
    // differ in it is incomplete.
    const auto samples = static_cast<GLsizei>(m_samples);
    const auto width = static_cast<GLsizei>(m_width);
    const auto height = static_cast<GLsizei>(m_height);
    gl.GenFramebuffers(1, &m_frameBuffer);
    gl.GenRenderbuffers(1, &m_colourBuffer);
    gl.GenRenderbuffers(1, &m_depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    if (m_samples > 0)
    {
        // Multisampled pixels are resolved here before they are read or
        // shown scaled.
        gl.GenFramebuffers(1, &m_resolveFrameBuffer);
        gl.GenRenderbuffers(1, &m_resolveBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_resolveBuffer);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, width, height);
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_resolveFrameBuffer);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveBuffer);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }
    ChooseDrawTarget(true);
    return true;
}

// Drawing goes straight to the window only if it has the planes, no multisampling is wanted, it is
// on screen and its size equals the back buffer's. An 800 by 600 back buffer in a 1024 by 768
// window is drawn apart and scaled by Present. `fresh` applies the orientation even when the
// choice stays the same, as the back buffer was just created.
void GlDevice::ChooseDrawTarget(bool fresh)
{
    const GlApi& gl = Gl();
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    m_target.GetDrawableSize(windowWidth, windowHeight);
    const bool toWindow = m_windowHasPlanes && m_samples == 0 && m_target.IsOnScreen() &&
                          windowWidth == m_width && windowHeight == m_height;
    if (fresh || toWindow != m_drawsToWindow)
    {
        // What the other target's planes held is not where the next clear
        // looks.
        ForgetClearedPlanes();
        m_drawsToWindow = toWindow;
        // The window's rows count from the bottom, while the own frame buffer keeps its top row
        // first. The clip origin and the height given to the translator must change together, or
        // the picture and the rectangles derived from TargetRow would disagree.
        gl.ClipControl(m_drawsToWindow ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        m_translator.SetBottomUpHeight(m_drawsToWindow ? m_height : 0);
    }
    // Done on each call, even without a change, because creating the buffers and presenting leave
    // other frame buffers bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawsToWindow ? 0 : m_frameBuffer);
}

// Works on a partly created back buffer and may be called twice: names that are 0 are skipped, and
// each name is set to 0 once deleted.
void GlDevice::DeleteBackBuffer()
{
    const GlApi& gl = Gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    uint32_t* frameBuffers[] = {&m_frameBuffer, &m_resolveFrameBuffer};
    for (uint32_t* name : frameBuffers)
    {
        if (*name != 0)
            gl.DeleteFramebuffers(1, name);
        *name = 0;
    }
    uint32_t* renderBuffers[] = {&m_colourBuffer, &m_depthBuffer, &m_resolveBuffer};
    for (uint32_t* name : renderBuffers)
    {
        if (*name != 0)
            gl.DeleteRenderbuffers(1, name);
        *name = 0;
    }
}

// Rebuilds the back buffer at the same size and returns the states to their defaults. Off the
// drawing thread it fails before an injected failure is taken, so that failure stays for a call
// that could have worked. If the new buffers cannot be made, the states keep their values, and
// another Reset first deletes what is left.
bool GlDevice::Reset()
{
    if (!OnDrawingThread() || TakeInjectedResetFailure())
        return false;
    ForgetClearedPlanes();
    m_presented = false;
    DeleteBackBuffer();
    if (!CreateBackBuffer())
        return false;
    DeviceStates& states = m_translator.States();
    states.SetDefaults(m_width, m_height);
    m_translator.ForgetGlState();
    MarkReset();
    return Gl().GetError() == GL_NO_ERROR;
}

bool GlDevice::SetRenderState(RenderState state, uint32_t value)
{
    // Entry 0 and numbers past the table are refused before the table is indexed.
    const uint32_t index = Index(state);
    if (index == 0 || index >= kRenderStateCount || !IsValidRenderState(state, value))
        return false;
    StoreChange(m_translator, kMiscGroup, m_translator.States().render[index], value);
    return true;
}

bool GlDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    return StoreStageState(m_translator.States().stage, stage, static_cast<uint32_t>(state), value,
                           IsValidTextureStageState(state, value));
}

bool GlDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    return StoreStageState(m_translator.States().sampler, sampler, static_cast<uint32_t>(state), value,
                           IsValidSamplerState(state, value));
}

// A new view matrix marks the lighting group too, so that lighting values depending on the view
// are uploaded again.
bool GlDevice::SetTransform(TransformSlot slot, const Matrix& matrix)
{
    const auto index = static_cast<uint32_t>(slot);
    if (index >= kTransformSlotCount)
        return false;
    m_translator.States().transforms[index] = matrix;
    m_translator.Touch(kTransformGroup);
    if (slot == TransformSlot::View)
        m_translator.Touch(kLightingGroup);
    return true;
}

bool GlDevice::SetLight(uint32_t index, const Light& light)
{
    if (index >= kLightCount)
        return false;
    m_translator.States().lights[index] = light;
    m_translator.Touch(kLightingGroup);
    return true;
}

bool GlDevice::EnableLight(uint32_t index, bool enable)
{
    if (index >= kLightCount)
        return false;
    StoreChange(m_translator, kLightingGroup, m_translator.States().lightEnabled[index], enable);
    return true;
}

bool GlDevice::SetMaterial(const Material& material)
{
    m_translator.States().material = material;
    m_translator.Touch(kLightingGroup);
    return true;
}

// Copies the four floats, so the caller's array need not live on. The planes belong to the
// transform group and are uploaded with the matrices.
bool GlDevice::SetClipPlane(uint32_t index, const float plane[4])
{
    if (index >= kClipPlaneCount || plane == nullptr)
        return false;
    std::copy(plane, plane + 4, m_translator.States().clipPlanes[index]);
    m_translator.Touch(kTransformGroup);
    return true;
}

bool GlDevice::SetViewport(const Viewport& viewport)
{
    // The position is checked first so that m_width - viewport.x cannot wrap; adding x and width
    // instead could. With a width of 640 and x at 600, a viewport 50 wide is refused because only
    // 40 remain. The depth tests are written as negated ranges so that NaN fails them as well.
    // minZ may be larger than maxZ.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x >= m_width || viewport.y >= m_height ||
        viewport.width > m_width - viewport.x || viewport.height > m_height - viewport.y ||
        !(viewport.minZ >= 0.0f && viewport.minZ <= 1.0f) ||
        !(viewport.maxZ >= 0.0f && viewport.maxZ <= 1.0f))
        return false;
    m_translator.States().viewport = viewport;
    m_translator.Touch(kMiscGroup);
    return true;
}

// Accepted without effect, so callers that ask for it carry on.
bool GlDevice::SetSoftwareVertexProcessing(bool)
{
    return true;
}

// Stores the pointer without uploading; the pixels go to OpenGL at the next draw. Null unbinds the
// stage, and OnTextureGone removes the pointer when the texture goes away.
bool GlDevice::SetTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kStageCount)
        return false;
    m_translator.States().textures[stage] = texture;
    return true;
}

// Any value is stored here. A format without a valid layout makes the draw fail in PrepareStream.
bool GlDevice::SetVertexFormat(uint32_t format)
{
    StoreChange(m_translator, kMiscGroup, m_translator.States().vertexFormat, format);
    return true;
}

// A stride of 0 is allowed and means the size of the vertex layout in use at the draw. Offset and
// size are not checked here, since the vertex count is known only at the draw.
bool GlDevice::SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    DeviceStates& states = m_translator.States();
    states.stream = buffer;
    states.streamOffset = buffer != nullptr ? offset : 0;
    states.streamStride = buffer != nullptr ? stride : 0;
    return true;
}

bool GlDevice::SetIndices(IndexBuffer* buffer)
{
    m_translator.States().indices = buffer;
    return true;
}

// True when clearing the viewport to `wanted` would change nothing. A plane cleared over 0, 0,
// 640, 480 covers a viewport at 10, 10 of 100 by 100 with the same value, but not one with another
// value. Viewports lie inside the back buffer, so the sums do not wrap.
bool GlDevice::ClearedPlane::Covers(const Viewport& v, uint32_t wanted) const
{
    return valid && value == wanted && v.x >= rect.x && v.y >= rect.y &&
           v.x + v.width <= rect.x + rect.width && v.y + v.height <= rect.y + rect.height;
}

// Needed wherever depth or stencil may have changed or become undefined: after draws, swaps to the
// window, a change of target and new storage. A missed call would make Clear skip work that is
// needed.
void GlDevice::ForgetClearedPlanes()
{
    m_clearedDepth.valid = false;
    m_clearedStencil.valid = false;
}

// Drops the depth and stencil parts that an earlier clear already did with nothing drawn since,
// and succeeds without clearing if no part is left. Colour is cleared whenever it is asked for.
bool GlDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    if (!OnDrawingThread() || flags == 0)
        return false;
    DeleteDeadObjects();
    const GlApi& gl = Gl();
    const Viewport& v = m_translator.States().viewport;
    const float depth = std::clamp(z, 0.0f, 1.0f);
    uint32_t depthBits = 0;
    // The clamped depth is remembered by its bits, so both planes share one integer comparison and
    // only an identical value counts as already cleared.
    std::memcpy(&depthBits, &depth, sizeof depthBits);
    if ((flags & clear_flags::kZBuffer) != 0 && m_clearedDepth.Covers(v, depthBits))
        flags &= ~clear_flags::kZBuffer;
    if ((flags & clear_flags::kStencil) != 0 && m_clearedStencil.Covers(v, stencil & 0xFF))
        flags &= ~clear_flags::kStencil;
    if (flags == 0)
        return true;
    m_translator.ApplyViewport();
    // Clear reaches the viewport's rectangle, whatever the write masks say.
    gl.Enable(GL_SCISSOR_TEST);
    // TargetRow converts the top row of the viewport into the row OpenGL expects, which depends on
    // whether the target is the window.
    gl.Scissor(static_cast<GLint>(v.x), static_cast<GLint>(m_translator.TargetRow(v.y, v.height)),
               static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
    GLbitfield mask = 0;
    if ((flags & clear_flags::kTarget) != 0)
    {
        // The colour holds alpha, red, green and blue from the highest byte down: 0x80FF0000 gives
        // red 1.0, green and blue 0.0, and alpha 128 / 255, about 0.5.
        gl.ClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & clear_flags::kZBuffer) != 0)
    {
        gl.DepthMask(GL_TRUE);
        gl.ClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
        // Replaces the earlier record instead of merging with it. After a full clear and a smaller
        // one only the smaller rectangle is known, which may cost a repeated clear but never skips
        // a needed one.
        m_clearedDepth = {true, v, depthBits};
    }
    if ((flags & clear_flags::kStencil) != 0)
    {
        gl.StencilMask(0xFF);
        gl.ClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
        m_clearedStencil = {true, v, stencil & 0xFF};
    }
    gl.Clear(mask);
    gl.Disable(GL_SCISSOR_TEST);
    // The depth and stencil masks were set here behind the translator's back, so it must not rely
    // on the ones it set last.
    m_translator.ForgetWriteMasks();
    return gl.GetError() == GL_NO_ERROR;
}

// A texture without a GL object gets storage and pixels for all its levels; otherwise only changed
// levels are sent again. It leaves the upload unit active.
void GlDevice::UploadTexture(Texture& texture)
{
    const GlApi& gl = Gl();
    const uint32_t changed = texture.TakeChangedLevels();
    const bool fresh = texture.deviceHandle == 0;
    if (!fresh && changed == 0)
        return;
    if (fresh)
        gl.GenTextures(1, &texture.deviceHandle);
    gl.ActiveTexture(kUploadUnit);
    gl.BindTexture(GL_TEXTURE_2D, texture.deviceHandle);
    const uint32_t levels = texture.GetLevelCount();
    if (fresh)
    {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // A texture with 4 levels gets a maximum level of 3. Without this limit OpenGL expects the
        // chain to reach 1 by 1 and treats a shorter one as incomplete.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    }
    // A change mask of binary 101 sends levels 0 and 2. The mask has 32 bits, so a level from 32
    // on has no bit of its own and is sent whenever anything changed; shifting by 32 or more would
    // be undefined.
    for (uint32_t level = 0; level < levels; ++level)
    {
        const auto width = static_cast<GLsizei>(texture.GetLevelWidth(level));
        const auto height = static_cast<GLsizei>(texture.GetLevelHeight(level));
        if (fresh)
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, width, height, 0, GL_BGRA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, texture.GetLevelPixels(level));
        else if (level >= 32 || (changed & (1u << level)) != 0)
            gl.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, width, height, GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, texture.GetLevelPixels(level));
    }
}

// The buffer stays bound to `target` on return, which the index buffer of an indexed draw depends
// on.
void GlDevice::UploadBuffer(Buffer& buffer, uint32_t target)
{
    const GlApi& gl = Gl();
    const GLenum usage = buffer.GetUsage() == BufferUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    uint32_t begin = 0;
    uint32_t end = 0;
    bool discard = false;
    if (buffer.deviceHandle == 0)
    {
        gl.GenBuffers(1, &buffer.deviceHandle);
        gl.BindBuffer(target, buffer.deviceHandle);
        gl.BufferData(target, buffer.GetSize(), buffer.GetData(), usage);
        // The whole content has just been sent, so the recorded changes are taken and dropped;
        // otherwise the next draw would send them again.
        buffer.TakeChanges(begin, end, discard);
        return;
    }
    gl.BindBuffer(target, buffer.deviceHandle);
    if (!buffer.TakeChanges(begin, end, discard))
        return;
    // A discarding lock lets the old storage go to pending draws.
    if (discard)
        gl.BufferData(target, buffer.GetSize(), nullptr, usage);
    // Sends only the changed bytes: begin 64 and end 96 send 32 bytes at offset 64. An empty range
    // sends nothing.
    if (end > begin)
        gl.BufferSubData(target, begin, end - begin, buffer.GetData() + begin);
}

// Checks that the vertices of a draw can be read, then uploads the stream and binds its
// attributes. A locked buffer is refused because its content may still be changing.
bool GlDevice::PrepareStream(const VertexLayout& layout, uint64_t firstVertex, uint64_t vertices)
{
    const DeviceStates& states = m_translator.States();
    VertexBuffer* stream = states.stream;
    if (stream == nullptr || stream->IsLocked() || !layout.valid)
        return false;
    const uint64_t stride = states.streamStride != 0 ? states.streamStride : layout.size;
    if (stride < layout.size)
        return false;
    // A second layer reads the vertices that far further on.
    const uint64_t layer = layout.rhw < 0 ? states.render[Index(RenderState::LayerVertexOffset)] : 0;
    // Every vertex read must lie wholly inside the buffer.
    if (vertices > 0 &&
        states.streamOffset + (firstVertex + vertices - 1 + layer) * stride + layout.size > stream->GetSize())
        return false;
    UploadBuffer(*stream, GL_ARRAY_BUFFER);
    m_translator.BindAttributes(layout, stream->deviceHandle, static_cast<uint32_t>(stride),
                                states.streamOffset, layer * stride);
    return true;
}

// The last step before a draw is issued. The cleared planes are forgotten only here, so a draw
// refused earlier still lets the next Clear skip its work.
bool GlDevice::FinishDrawPreparation(const VertexLayout& layout)
{
    DeviceStates& states = m_translator.States();
    for (Texture* texture : states.textures)
    {
        if (texture != nullptr)
            UploadTexture(*texture);
    }
    if (!m_translator.PrepareDraw(layout))
        return false;
    ForgetClearedPlanes();
    return true;
}

bool GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!OnDrawingThread())
        return false;
    DeleteDeadObjects();
    const GlApi& gl = Gl();
    const VertexLayout layout = ComputeVertexLayout(m_translator.States().vertexFormat);
    // 3ull makes the product 64 bits wide, so a large primitive count cannot wrap and slip past
    // the bounds check in PrepareStream.
    const uint64_t vertices = type == PrimitiveType::TriangleList ? 3ull * primitiveCount : primitiveCount;
    if ((type != PrimitiveType::TriangleList && type != PrimitiveType::PointList) ||
        !PrepareStream(layout, startVertex, vertices))
        return false;
    // An empty draw succeeds, but only after its type, stream and layout were accepted.
    if (vertices == 0)
        return true;
    if (!FinishDrawPreparation(layout))
        return false;
    DrawInPieces(
        type, primitiveCount, m_primitivesPerDraw,
        [&](GLenum mode, uint64_t first, uint32_t count)
        { gl.DrawArrays(mode, static_cast<GLint>(startVertex + first), static_cast<GLsizei>(count)); });
    return gl.GetError() == GL_NO_ERROR;
}

// minIndex and vertexCount are ignored, because the range really used is found by reading the
// indices.
bool GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                    uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    (void)minIndex;
    (void)vertexCount;
    if (!OnDrawingThread())
        return false;
    DeleteDeadObjects();
    const GlApi& gl = Gl();
    DeviceStates& states = m_translator.States();
    IndexBuffer* indices = states.indices;
    const uint64_t count = type == PrimitiveType::TriangleList ? 3ull * primitiveCount : primitiveCount;
    // Indices are 16 bits wide, hence the factor 2: two triangles from index 6 need (6 + 6) * 2 =
    // 24 bytes.
    if ((type != PrimitiveType::TriangleList && type != PrimitiveType::PointList) || indices == nullptr ||
        indices->IsLocked() || (static_cast<uint64_t>(startIndex) + count) * 2 > indices->GetSize())
        return false;
    if (count == 0)
        return true;
    // The indices are checked against the vertex buffer: a draw never reads
    // outside it.
    const auto* values = reinterpret_cast<const uint16_t*>(indices->GetData()) + startIndex;
    // Starting from the largest and smallest 16-bit values lets the first index set both; count is
    // above 0 here. Indices from 4 to 9 with base 100 give first vertex 104 and 9 - 4 + 1 = 6
    // vertices to check.
    uint32_t lowest = 0xFFFF;
    uint32_t highest = 0;
    for (uint64_t i = 0; i < count; ++i)
    {
        lowest = std::min<uint32_t>(lowest, values[i]);
        highest = std::max<uint32_t>(highest, values[i]);
    }
    // The sum is signed and 64 bits wide because the base may be negative; a draw that would start
    // before vertex 0 is refused.
    const int64_t first = static_cast<int64_t>(baseVertex) + lowest;
    if (first < 0)
        return false;
    const VertexLayout layout = ComputeVertexLayout(states.vertexFormat);
    if (!PrepareStream(layout, static_cast<uint64_t>(first), highest - lowest + 1))
        return false;
    UploadBuffer(*indices, GL_ELEMENT_ARRAY_BUFFER);
    if (!FinishDrawPreparation(layout))
        return false;
    DrawInPieces(type, primitiveCount, m_primitivesPerDraw,
                 [&](GLenum mode, uint64_t first, uint32_t part)
                 {
                     // With an index buffer bound, the pointer argument is a byte offset into it.
                     // A piece starting at element 300 of a draw from index 6 reads from byte 306
                     // * 2 = 612.
                     const uint64_t index = startIndex + first;
                     gl.DrawElementsBaseVertex(
                         mode, static_cast<GLsizei>(part), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(static_cast<uintptr_t>(index * 2)), baseVertex);
                 });
    return gl.GetError() == GL_NO_ERROR;
}

// If drawing went to the window the frame is already there and only the swap is needed. Otherwise
// the back buffer is resolved first, since a multisampled one cannot be scaled, and then copied. A
// window without area gets no copy, but the swap still takes place.
bool GlDevice::Present()
{
    if (!OnDrawingThread())
        return false;
    DeleteDeadObjects();
    const GlApi& gl = Gl();
    const auto width = static_cast<GLint>(m_width);
    const auto height = static_cast<GLint>(m_height);
    const GLuint source = ResolveFrame(gl, m_samples > 0, m_frameBuffer, m_resolveFrameBuffer, width, height);
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    m_target.GetDrawableSize(windowWidth, windowHeight);
    if (!m_drawsToWindow && windowWidth > 0 && windowHeight > 0)
    {
        // The back buffer's top row comes first; the window's bottom row does.
        const auto w = static_cast<GLint>(windowWidth);
        const auto h = static_cast<GLint>(windowHeight);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The destination runs from h down to 0, which turns the picture over. Equal sizes copy
        // pixel for pixel; others are filtered linearly.
        gl.BlitFramebuffer(0, 0, width, height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                           w == width && h == height ? GL_NEAREST : GL_LINEAR);
    }
    m_target.Swap();
    m_presented = true;
    // A swap may leave the window's planes undefined.
    if (m_drawsToWindow)
        ForgetClearedPlanes();
    // The window may have changed its size for the next frame.
    ChooseDrawTarget(false);
    return gl.GetError() == GL_NO_ERROR;
}

// Tells whether the last presented frame is still whole in the window, so that it need not be
// shown again.
bool GlDevice::KeepsShownFrame()
{
    // Damage is taken even when the answer is no for another reason.
    const bool damaged = m_target.TakeWindowDamage();
    return OnDrawingThread() && m_target.IsOnScreen() && m_presented && !damaged;
}

// Gives 0.0 when the swap already waits for the display or when nothing is on screen.
double GlDevice::GetRefreshPeriod() const
{
    return m_target.IsOnScreen() && !m_target.WaitsForDisplay() ? m_target.GetRefreshPeriod() : 0.0;
}

// Returns the pixels top row first, whichever target is in use, with alpha set to 255. Reading
// must happen before the swap when drawing goes to the window, whose buffer may be undefined
// afterwards.
bool GlDevice::ReadBackBuffer(std::vector<uint32_t>& pixels)
{
    if (!OnDrawingThread())
        return false;
    const GlApi& gl = Gl();
    const auto width = static_cast<GLint>(m_width);
    const auto height = static_cast<GLint>(m_height);
    const GLuint source = ResolveFrame(gl, m_samples > 0, m_frameBuffer, m_resolveFrameBuffer, width, height);
    pixels.assign(static_cast<size_t>(m_width) * m_height, 0u);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_drawsToWindow ? 0 : source);
    gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    // The read, and a resolve before it, changed the bindings; this lets drawing go on into the
    // current target.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawsToWindow ? 0 : m_frameBuffer);
    // Rows are swapped from both ends inwards: with 4 rows, 0 with 3 and 1 with 2. The middle row
    // of an odd height stays where it is.
    if (m_drawsToWindow)
    {
        // The window's buffer comes bottom row first.
        for (uint32_t top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top) * m_width,
                             pixels.begin() + static_cast<ptrdiff_t>(top + 1) * m_width,
                             pixels.begin() + static_cast<ptrdiff_t>(bottom) * m_width);
    }
    // The back buffer has no alpha of its own that anything shows.
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    return gl.GetError() == GL_NO_ERROR;
}

bool GlDevice::SetGammaRamp(const GammaRamp& ramp)
{
    return m_target.SetGammaRamp(ramp);
}

// Must run with the context current. OpenGL may give a deleted name to a new object, so the
// translator forgets its remembered bindings; it could otherwise take the new object for one
// already bound.
void GlDevice::DeleteDeadObjects()
{
    const GlApi& gl = Gl();
    if (!m_deadTextures.empty())
    {
        gl.DeleteTextures(static_cast<GLsizei>(m_deadTextures.size()), m_deadTextures.data());
        m_deadTextures.clear();
        m_translator.ForgetTextureBindings();
    }
    if (!m_deadBuffers.empty())
    {
        gl.DeleteBuffers(static_cast<GLsizei>(m_deadBuffers.size()), m_deadBuffers.data());
        m_deadBuffers.clear();
        m_translator.ForgetAttributes();
    }
}

// A texture may be bound to several stages, so the search does not stop at the first match. No GL
// call is made here; the name waits for DeleteDeadObjects.
void GlDevice::OnTextureGone(Texture* texture)
{
    for (Texture*& bound : m_translator.States().textures)
    {
        if (bound == texture)
            bound = nullptr;
    }
    if (texture->deviceHandle != 0)
        m_deadTextures.push_back(texture->deviceHandle);
}

void GlDevice::OnVertexBufferGone(VertexBuffer* buffer)
{
    ForgetBuffer(m_translator.States().stream, buffer, m_deadBuffers);
}

// Index and vertex buffer names share one queue, since OpenGL deletes both with the same call.
void GlDevice::OnIndexBufferGone(IndexBuffer* buffer)
{
    ForgetBuffer(m_translator.States().indices, buffer, m_deadBuffers);
}

} // namespace platform
