// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Picture files the tests make themselves, of pixels they choose: PNG, BMP
// and JPEG by stb_image_write, GIF and the Netpbm pictures by hand.
namespace quorvel::test {

// Pixels of 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) channels, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<std::uint8_t> data;
};

// A logo of 13 x 6 dots, not whole bytes either way and no two rows alike,
// as rows of '#' (lit) and '.'.
extern const std::vector<std::string> kLogoRows;

// A grey picture from rows of '#' (black) and '.' (white).
Pixels greyFromRows(const std::vector<std::string>& rows);

std::string pngFile(const Pixels& p);
std::string bmpFile(const Pixels& p);
std::string jpegFile(const Pixels& p); // quality 100
// A GIF of a grey picture (one channel): a 256-grey palette, uncompressed codes.
std::string gifFile(const Pixels& p);
// P5 (grey) or P6 (RGB) with the largest value given; samples are scaled to it.
std::string netpbmFile(const Pixels& p, int maxval = 255);
// P4 of a grey picture: below 128 black.
std::string pbmFile(const Pixels& p);

} // namespace quorvel::test
