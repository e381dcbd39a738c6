/*
 * Fills one shared table of OpenGL function pointers through SDL and hands it out read-only. The
 * table and its loaded flag are shared by the whole process: the first load that succeeds
 * completely sets the flag, and later loads return at once. A mutex guards loading but not
 * reading, so a thread calls through the table after its own LoadGlApi has returned true.
 * GlDevice::BeginThread keeps to that order by making the context current, loading, and then
 * making its first call.
 */
#include "platform/gl_api.h"

#include <mutex>

#include <SDL.h>

namespace platform
{
namespace
{

// Written only by LoadGlApi under gLoadMutex; readers reach it through the const reference from
// Gl.
GlApi gApi;
// True only after a pass in which no lookup failed, so a failed load leaves it false and the next
// call looks up the whole table again.
bool gLoaded = false;
// Keeps two threads that begin drawing at the same time from filling the table together: the
// second waits, then finds gLoaded set.
std::mutex gLoadMutex;

// Looks up one entry point and stores it in the table field, even when the lookup gives null. The
// type T comes from the field itself, so the pointer is cast to the signature the field declares
// and the caller names only the field and the function.
template <typename T> bool Load(T& entry, const char* name)
{
    entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return entry != nullptr;
}

} // namespace

// Runs through the whole list even after a failure and reports the combined result. A partly
// filled table stays in place after a false return, so the caller must not draw with it;
// BeginThread gives the context back in that case.
bool LoadGlApi()
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gLoaded)
        return true;
    bool ok = true;
    // Load stands left of && so that it still runs when ok is already false. Written as ok &&
    // Load(...), the first missing function would leave the later fields unset by this pass.
    ok = Load(gApi.GetError, "glGetError") && ok;
    ok = Load(gApi.GetIntegerv, "glGetIntegerv") && ok;
    ok = Load(gApi.GetFloatv, "glGetFloatv") && ok;
    ok = Load(gApi.GetString, "glGetString") && ok;
    ok = Load(gApi.Enable, "glEnable") && ok;
    ok = Load(gApi.Disable, "glDisable") && ok;
    ok = Load(gApi.Viewport, "glViewport") && ok;
    ok = Load(gApi.DepthRange, "glDepthRange") && ok;
    ok = Load(gApi.ClearColor, "glClearColor") && ok;
    ok = Load(gApi.ClearDepth, "glClearDepth") && ok;
    ok = Load(gApi.ClearStencil, "glClearStencil") && ok;
    ok = Load(gApi.Clear, "glClear") && ok;
    ok = Load(gApi.ColorMask, "glColorMask") && ok;
    ok = Load(gApi.DepthMask, "glDepthMask") && ok;
    ok = Load(gApi.DepthFunc, "glDepthFunc") && ok;
    ok = Load(gApi.StencilMask, "glStencilMask") && ok;
    ok = Load(gApi.StencilFunc, "glStencilFunc") && ok;
    ok = Load(gApi.StencilOp, "glStencilOp") && ok;
    ok = Load(gApi.BlendFunc, "glBlendFunc") && ok;
    ok = Load(gApi.BlendEquation, "glBlendEquation") && ok;
    ok = Load(gApi.CullFace, "glCullFace") && ok;
    ok = Load(gApi.FrontFace, "glFrontFace") && ok;
    ok = Load(gApi.Scissor, "glScissor") && ok;
    ok = Load(gApi.PixelStorei, "glPixelStorei") && ok;
    ok = Load(gApi.ReadPixels, "glReadPixels") && ok;
    ok = Load(gApi.PointSize, "glPointSize") && ok;
    ok = Load(gApi.Finish, "glFinish") && ok;
    ok = Load(gApi.Flush, "glFlush") && ok;
    ok = Load(gApi.GenTextures, "glGenTextures") && ok;
    ok = Load(gApi.DeleteTextures, "glDeleteTextures") && ok;
    ok = Load(gApi.BindTexture, "glBindTexture") && ok;
    ok = Load(gApi.ActiveTexture, "glActiveTexture") && ok;
    ok = Load(gApi.TexImage2D, "glTexImage2D") && ok;
    ok = Load(gApi.TexSubImage2D, "glTexSubImage2D") && ok;
    ok = Load(gApi.TexParameteri, "glTexParameteri") && ok;
    ok = Load(gApi.GenSamplers, "glGenSamplers") && ok;
    ok = Load(gApi.DeleteSamplers, "glDeleteSamplers") && ok;
    ok = Load(gApi.BindSampler, "glBindSampler") && ok;
    ok = Load(gApi.SamplerParameteri, "glSamplerParameteri") && ok;
    ok = Load(gApi.SamplerParameterf, "glSamplerParameterf") && ok;
    ok = Load(gApi.GenBuffers, "glGenBuffers") && ok;
    ok = Load(gApi.DeleteBuffers, "glDeleteBuffers") && ok;
    ok = Load(gApi.BindBuffer, "glBindBuffer") && ok;
    ok = Load(gApi.BufferData, "glBufferData") && ok;
    ok = Load(gApi.BufferSubData, "glBufferSubData") && ok;
    ok = Load(gApi.GenVertexArrays, "glGenVertexArrays") && ok;
    ok = Load(gApi.DeleteVertexArrays, "glDeleteVertexArrays") && ok;
    ok = Load(gApi.BindVertexArray, "glBindVertexArray") && ok;
    ok = Load(gApi.VertexAttribPointer, "glVertexAttribPointer") && ok;
    ok = Load(gApi.EnableVertexAttribArray, "glEnableVertexAttribArray") && ok;
    ok = Load(gApi.DisableVertexAttribArray, "glDisableVertexAttribArray") && ok;
    ok = Load(gApi.VertexAttrib4f, "glVertexAttrib4f") && ok;
    ok = Load(gApi.DrawArrays, "glDrawArrays") && ok;
    ok = Load(gApi.DrawElementsBaseVertex, "glDrawElementsBaseVertex") && ok;
    ok = Load(gApi.CreateShader, "glCreateShader") && ok;
    ok = Load(gApi.ShaderSource, "glShaderSource") && ok;
    ok = Load(gApi.CompileShader, "glCompileShader") && ok;
    ok = Load(gApi.GetShaderiv, "glGetShaderiv") && ok;
    ok = Load(gApi.GetShaderInfoLog, "glGetShaderInfoLog") && ok;
    ok = Load(gApi.DeleteShader, "glDeleteShader") && ok;
    ok = Load(gApi.CreateProgram, "glCreateProgram") && ok;
    ok = Load(gApi.AttachShader, "glAttachShader") && ok;
    ok = Load(gApi.LinkProgram, "glLinkProgram") && ok;
    ok = Load(gApi.GetProgramiv, "glGetProgramiv") && ok;
    ok = Load(gApi.GetProgramInfoLog, "glGetProgramInfoLog") && ok;
    ok = Load(gApi.DeleteProgram, "glDeleteProgram") && ok;
    ok = Load(gApi.UseProgram, "glUseProgram") && ok;
    ok = Load(gApi.GetUniformLocation, "glGetUniformLocation") && ok;
    ok = Load(gApi.Uniform1i, "glUniform1i") && ok;
    ok = Load(gApi.Uniform2i, "glUniform2i") && ok;
    ok = Load(gApi.Uniform4i, "glUniform4i") && ok;
    ok = Load(gApi.Uniform1f, "glUniform1f") && ok;
    ok = Load(gApi.Uniform1iv, "glUniform1iv") && ok;
    ok = Load(gApi.Uniform1fv, "glUniform1fv") && ok;
    ok = Load(gApi.Uniform4fv, "glUniform4fv") && ok;
    ok = Load(gApi.Uniform3fv, "glUniform3fv") && ok;
    ok = Load(gApi.Uniform2fv, "glUniform2fv") && ok;
    ok = Load(gApi.UniformMatrix4fv, "glUniformMatrix4fv") && ok;
    ok = Load(gApi.UniformMatrix3fv, "glUniformMatrix3fv") && ok;
    ok = Load(gApi.GenFramebuffers, "glGenFramebuffers") && ok;
    ok = Load(gApi.DeleteFramebuffers, "glDeleteFramebuffers") && ok;
    ok = Load(gApi.BindFramebuffer, "glBindFramebuffer") && ok;
    ok = Load(gApi.GenRenderbuffers, "glGenRenderbuffers") && ok;
    ok = Load(gApi.DeleteRenderbuffers, "glDeleteRenderbuffers") && ok;
    ok = Load(gApi.BindRenderbuffer, "glBindRenderbuffer") && ok;
    ok = Load(gApi.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample") && ok;
    ok = Load(gApi.FramebufferRenderbuffer, "glFramebufferRenderbuffer") && ok;
    ok = Load(gApi.CheckFramebufferStatus, "glCheckFramebufferStatus") && ok;
    ok = Load(gApi.BlitFramebuffer, "glBlitFramebuffer") && ok;
    // glClipControl became core in OpenGL 4.5, which is also the lowest version BeginThread
    // accepts. An older driver may already fail here, before the version is looked at.
    ok = Load(gApi.ClipControl, "glClipControl") && ok;
    ok = Load(gApi.GetFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameteriv") && ok;
    ok = Load(gApi.ReadBuffer, "glReadBuffer") && ok;
    // Set after the last lookup, so the early return above is taken only for a complete table.
    gLoaded = ok;
    return ok;
}

// Takes no lock and does not load anything: before a successful LoadGlApi the fields may still be
// null.
const GlApi& Gl()
{
    return gApi;
}

} // namespace platform
