/* SPDX-License-Identifier: GPL-3.0-or-later */
/* stb_image_write, to make the tests' own picture files. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
