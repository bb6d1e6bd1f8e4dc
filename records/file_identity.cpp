/*
 * Looks both identities up afresh on every call, so a later rename shows.
 */
#include "records/file_identity.h"

#include "os/os.h"

bool sameFileAt(std::FILE* open, const std::string& path) {
    FileIdentity held, named;
    return identityOf(open, held) && identityAt(path, named) && held == named;
}
