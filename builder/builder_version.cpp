#include "builder_version.h"
