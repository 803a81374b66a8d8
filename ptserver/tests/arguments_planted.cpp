// A handler's read of one more key (PLANTED_KEY, when the build of this file defines it), made as
// the server's view of a request makes it: a key the protocol does not declare, or declares as
// naming a user, keeps this file from compiling. With nothing planted it compiles.
#include "ptserver/arguments.h"

#define PLANTED_TEXT(key) #key
#define PLANTED_STRING(key) PLANTED_TEXT(key)

#ifdef PLANTED_KEY
constexpr std::string_view Read = portico::server::arguments::readable<PLANTED_STRING(PLANTED_KEY)>();
#else
constexpr std::string_view Read = portico::server::arguments::readable<"node">();
#endif

int main() { return Read.empty() ? 1 : 0; }
