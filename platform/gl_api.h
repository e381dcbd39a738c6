/*
 * Declares a table with one typed pointer for each OpenGL function the device calls, and the two
 * functions that fill it and give access to it. A caller makes a context current, calls LoadGlApi,
 * and on success calls through the reference from Gl, as in gl.Clear(mask). A new OpenGL call
 * needs a field here and a matching Load line in gl_api.cpp; without that line the field stays
 * null and LoadGlApi still reports success.
 */
#pragma once

// The OpenGL entry points the device uses, loaded once through SDL. Only the
// files of the OpenGL device include this.

#include "platform/gl_core.h"

namespace platform
{

// The PFN types come from the core-profile header and carry the signature and calling convention
// of each function. A field has the function's name without its gl prefix, which keeps it apart
// from the prototypes that header also declares.
struct GlApi
{
    // The device's calls report success by testing this at their end. OpenGL keeps an error until
    // it is read, so one left behind by an earlier call makes a later, unrelated check fail.
    PFNGLGETERRORPROC GetError = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLGETFLOATVPROC GetFloatv = nullptr;
    // May return null on an error, so the result is tested before it is used as text.
    PFNGLGETSTRINGPROC GetString = nullptr;
    PFNGLENABLEPROC Enable = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLDEPTHRANGEPROC DepthRange = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARDEPTHPROC ClearDepth = nullptr;
    PFNGLCLEARSTENCILPROC ClearStencil = nullptr;
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLCOLORMASKPROC ColorMask = nullptr;
    PFNGLDEPTHMASKPROC DepthMask = nullptr;
    PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
    PFNGLSTENCILMASKPROC StencilMask = nullptr;
    PFNGLSTENCILFUNCPROC StencilFunc = nullptr;
    PFNGLSTENCILOPPROC StencilOp = nullptr;
    PFNGLBLENDFUNCPROC BlendFunc = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLCULLFACEPROC CullFace = nullptr;
    PFNGLFRONTFACEPROC FrontFace = nullptr;
    PFNGLSCISSORPROC Scissor = nullptr;
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;
    PFNGLPOINTSIZEPROC PointSize = nullptr;
    PFNGLFINISHPROC Finish = nullptr;
    PFNGLFLUSHPROC Flush = nullptr;
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXSUBIMAGE2DPROC TexSubImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    PFNGLGENSAMPLERSPROC GenSamplers = nullptr;
    PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;
    PFNGLBINDSAMPLERPROC BindSampler = nullptr;
    // Sampler objects hold filtering and wrapping apart from the texture, so one texture can be
    // sampled differently on different units.
    PFNGLSAMPLERPARAMETERIPROC SamplerParameteri = nullptr;
    PFNGLSAMPLERPARAMETERFPROC SamplerParameterf = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    // A core profile draws only with a vertex array bound, so the device creates one as soon as
    // its context is current.
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray = nullptr;
    PFNGLVERTEXATTRIB4FPROC VertexAttrib4f = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    // Adds a signed base to each index after it is fetched, so 16-bit indices can reach vertices
    // beyond 65535.
    PFNGLDRAWELEMENTSBASEVERTEXPROC DrawElementsBaseVertex = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLUNIFORM2IPROC Uniform2i = nullptr;
    PFNGLUNIFORM4IPROC Uniform4i = nullptr;
    PFNGLUNIFORM1FPROC Uniform1f = nullptr;
    PFNGLUNIFORM1IVPROC Uniform1iv = nullptr;
    PFNGLUNIFORM1FVPROC Uniform1fv = nullptr;
    PFNGLUNIFORM4FVPROC Uniform4fv = nullptr;
    PFNGLUNIFORM3FVPROC Uniform3fv = nullptr;
    PFNGLUNIFORM2FVPROC Uniform2fv = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
    PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    // With a sample count of 0 this gives ordinary single-sample storage, which lets one call
    // serve both kinds of back buffer.
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC RenderbufferStorageMultisample = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    // Chooses which end of the target clip-space y points to and the depth range of clip space.
    // The device switches the former when it changes between the window and its own frame buffer.
    PFNGLCLIPCONTROLPROC ClipControl = nullptr;
    // Asked about the window's own buffer, to learn how many depth and stencil bits it has.
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC GetFramebufferAttachmentParameteriv = nullptr;
    PFNGLREADBUFFERPROC ReadBuffer = nullptr;
};

// Loads the entry points; needs a current context. False when one is missing.
bool LoadGlApi();
// The loaded entry points.
const GlApi& Gl();

} // namespace platform
