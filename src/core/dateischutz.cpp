#include "core/dateischutz.h"

#include <sys/stat.h>

void SchuetzeNeueDateien() { ::umask(S_IRWXG | S_IRWXO); }
