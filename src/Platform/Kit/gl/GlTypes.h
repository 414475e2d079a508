#pragma once

// The GL scalar types, declared without the 1.5 MB loader header so that the
// kit's GL headers stay cheap to include. They match the loader's typedefs
// exactly, so including both is harmless.
using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLbitfield = unsigned int;
using GLfloat = float;
using GLboolean = unsigned char;
