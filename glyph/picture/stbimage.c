/* SPDX-License-Identifier: GPL-3.0-or-later */
/* stb_image, for the picture formats Quorvel reads with it: decoding only,
   from memory. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
/* No side beyond what a picture may have before scaling. */
#define STBI_MAX_DIMENSIONS 65535
#include <stb_image.h>
