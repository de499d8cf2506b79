// SPDX-License-Identifier: GPL-3.0-or-later
/* Prints the product's texts, then every glyph the build made for them: its
   code point and its dots, as the display would show them; then the first
   text drawn into a frame buffer by glyphs_draw. */
#include "glyphs.h"
#include "ui.h"

#include <stdio.h>

/* The glyphs are in rows, leftmost dot in bit 7 (quorvel-cli's default layout). */
static int lit(const unsigned char* glyph, int x, int y)
{
    return glyph[y * ((GLYPHS_WIDTH + 7) / 8) + x / 8] >> (7 - x % 8) & 1;
}

/* A frame buffer of 32 x GLYPHS_HEIGHT dots in rows, as glyphs_draw fills it. */
#define SCREEN_WIDTH 32
static unsigned char screen[(SCREEN_WIDTH + 7) / 8 * GLYPHS_HEIGHT];

int main(void)
{
    int i, x, y, drawn;
    for (i = 0; i < UI_TEXT_COUNT; ++i)
        printf("%s\n", ui_texts[i]);
    printf("\n");
    for (i = 0; i < GLYPHS_COUNT; ++i) {
        printf("0x%04X\n", (unsigned)glyphs_codes[i]);
        for (y = 0; y < GLYPHS_HEIGHT; ++y) {
            for (x = 0; x < GLYPHS_WIDTH; ++x)
                putchar(lit(glyphs[i], x, y) ? '#' : '.');
            putchar('\n');
        }
        putchar('\n');
    }
    drawn = glyphs_draw(screen, SCREEN_WIDTH, GLYPHS_HEIGHT, 0, 0, ui_texts[0]);
    printf("drawn %d:\n", drawn);
    for (y = 0; y < GLYPHS_HEIGHT; ++y) {
        for (x = 0; x < SCREEN_WIDTH; ++x)
            putchar(screen[y * ((SCREEN_WIDTH + 7) / 8) + x / 8] >> (7 - x % 8) & 1 ? '#' : '.');
        putchar('\n');
    }
    return 0;
}
