#pragma once

// The OpenGL declarations of the platform layer: the core-profile header,
// with the prototypes of the functions for the few calls made straight to
// the library (probing a fresh context for its renderer and limits). Every
// file that uses OpenGL includes this instead of a system OpenGL header, so
// all of them see the same declarations.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/glcorearb.h>
