// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/appmain.h"

int main(int argc, char** argv)
{
    return quorvel::runWindow(argc, argv);
}
