// The one-instance lock's name: every spelling of one data file must give one name, or a second
// note starts on the same file and the two write over each other's pages.
#include <gtest/gtest.h>

#include <string>

#include "records/note_claim.h"

namespace {

struct Spelling {
    const char* given;
    const char* canonical;
};

// Each row is a spelling that APPDATA may carry, joined with "\_vintu_.dat" as the note joins it.
const Spelling spellings[] = {
    {"C:\\Users\\Ann\\AppData\\Roaming\\_vintu_.dat", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"C:\\Users\\Ann\\AppData\\Roaming\\\\_vintu_.dat", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"C:\\Users\\Ann\\AppData\\Roaming\\.\\\\_vintu_.dat", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"C:\\Users\\Ann\\AppData\\Roaming\\..\\Roaming\\_vintu_.dat", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"\\\\?\\C:\\Users\\Ann\\AppData\\Roaming\\_vintu_.dat", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"c:/users/ann/APPDATA/roaming/_VINTU_.DAT", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    {"C:\\Users\\Ann\\.\\AppData\\x\\y\\..\\..\\Roaming\\_vintu_.dat\\", "c:\\users\\ann\\appdata\\roaming\\_vintu_.dat"},
    // ".." never climbs above the root.
    {"C:\\..\\..\\notes\\_vintu_.dat", "c:\\notes\\_vintu_.dat"},
    {"C:\\", "c:\\"},
    {"\\\\Server\\Share\\..\\Notes\\_vintu_.dat", "\\\\server\\share\\notes\\_vintu_.dat"},
    {"\\\\?\\UNC\\Server\\Share\\Notes\\_vintu_.dat", "\\\\server\\share\\notes\\_vintu_.dat"},
    {"\\Notes\\.\\_vintu_.dat", "\\notes\\_vintu_.dat"},
    // A relative path keeps what it cannot resolve.
    {"..\\Notes\\..\\..\\_vintu_.dat", "..\\..\\_vintu_.dat"},
    {"C:_vintu_.dat", "c:_vintu_.dat"},
    // Letters beyond ASCII are folded by the system's part; the bytes pass unchanged here.
    {"C:\\Users\\J\xC3\x96rg\\_vintu_.dat", "c:\\users\\j\xC3\x96rg\\_vintu_.dat"},
};

TEST(NoteClaim, EverySpellingOfOnePathIsOneCanonicalPath) {
    for (const Spelling& s : spellings)
        EXPECT_EQ(canonicalNotePath(s.given), s.canonical) << s.given;
}

TEST(NoteClaim, TheLockNameFollowsTheCanonicalPathOnly) {
    const std::string one = noteClaimName(noteClaimHash(claimedNotePath("C:\\A\\\\_vintu_.dat")));
    EXPECT_EQ(noteClaimName(noteClaimHash(claimedNotePath("c:/a/./_vintu_.dat"))), one);
    EXPECT_NE(noteClaimName(noteClaimHash(claimedNotePath("C:\\B\\_vintu_.dat"))), one);
    EXPECT_EQ(one.rfind("vintu.note.", 0), 0u);
    EXPECT_EQ(one.size(), std::string("vintu.note.").size() + 8);
}

}  // namespace
