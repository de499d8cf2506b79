// SPDX-License-Identifier: GPL-3.0-or-later
#include "appmain.h"

// Hands the command line to runWindow, whose result becomes the exit code.
int main(int argc, char** argv)
{
    return quorvel::runWindow(argc, argv);
}
