// SPDX-License-Identifier: GPL-3.0-or-later
#include <stdio.h>

static const unsigned char glyphs[][16] = {
#include "glyphs.inc"
};

int main(void)
{
    unsigned sum = 0;
    for (size_t i = 0; i < sizeof glyphs; ++i)
        sum += ((const unsigned char*)glyphs)[i];
    printf("%u bytes, sum %u\n", (unsigned)sizeof glyphs, sum);
    return 0;
}
