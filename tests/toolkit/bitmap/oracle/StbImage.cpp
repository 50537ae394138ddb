// The one translation unit that holds stb_image's BMP reader, the oracle's
// second decoder. Built on its own, without the project's warnings or the
// undefined-behaviour sanitizer (its reader shifts signed values freely).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
