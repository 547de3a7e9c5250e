/*
 * Fills a game directory with generated files and, when more directories are given, makes icons
 * there. The graphics system is started before the makers run, and the DOS stamps are set last of
 * all. A file that cannot be written ends the whole process with status 1.
 */
#include <cstdio>
#include <fstream>

#include "datagen.h"
#include "dos_time.h"
#include "graphics.h"
#include "installed_set.h"

void WriteGameFile(const std::string& dir, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "datagen: cannot write %s/%s\n", dir.c_str(), name.c_str());
        std::exit(1);
    }
}

Bytes CaptureBlock(int x1, int y1, int x2, int y2)
{
    // The corners are inclusive, and getimage fills exactly the size imagesize reports for the
    // same four values.
    Bytes block(imagesize(x1, y1, x2, y2));
    getimage(x1, y1, x2, y2, block.data());
    return block;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: datagen GAME-DIRECTORY [ICON-DIRECTORY [PAGE-ICON-DIRECTORY]]\n");
        return 2;
    }
    std::string dir = argv[1];
    int driver = VGA, mode = VGAHi;
    registerbgidriver_linked();
    registerbgifont_linked(TriplexFont);
    registerbgifont_linked(GothicFont);
    initgraph(driver, mode, "");
    MakeLauncherFiles(dir);
    MakeBloqueramaFiles(dir);
    MakeMaboFiles(dir);
    if (argc >= 3) MakeIcons(argv[2]);
    if (argc == 4) MakeWebIcons(argv[3]);
    // Stamping has to follow the writing, because a later write would renew the file's
    // modification time.
    for (int i = 0; i < 6; ++i) {
        std::string path = dir + "/" + std::string(installed::fileNames[i]);
        if (!SetFileDosStamp(path, installed::fileStamps[i])) {
            std::fprintf(stderr, "datagen: %s is missing from the installed set\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
