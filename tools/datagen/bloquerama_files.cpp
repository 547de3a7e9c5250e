#include "datagen.h"

void MakeBloqueramaFiles(const std::string& /*dir*/)
{
}
