#include "datagen.h"

void MakeLauncherFiles(const std::string& /*dir*/)
{
}
