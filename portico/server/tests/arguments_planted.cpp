// The handlers' table of arguments with one more line planted (PLANTED_KEY, when the build of this
// file defines it): a key that may name a user keeps the table from compiling. Compiled alone, with
// nothing planted, it compiles.
#include "portico/server/arguments.h"

#include <iterator>

#define PLANTED_TEXT(key) #key
#define PLANTED_STRING(key) PLANTED_TEXT(key)
#ifdef PLANTED_KEY
#define PLANTED_ARGUMENTS(X) PORTICO_ARGUMENTS(X) X(Planted, PLANTED_STRING(PLANTED_KEY))
#else
#define PLANTED_ARGUMENTS(X) PORTICO_ARGUMENTS(X)
#endif

struct PlantedArguments {
    PORTICO_ARGUMENT_TABLE(PLANTED_ARGUMENTS);
};

int main() { return int(std::size(PlantedArguments::Keys)) > 0 ? 0 : 1; }
