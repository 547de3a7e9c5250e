#include "datagen.h"

void MakeMaboFiles(const std::string& /*dir*/)
{
}
