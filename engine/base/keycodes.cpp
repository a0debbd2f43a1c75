// The rules the command rows keep, checked as the table compiles: the
// lookups search it in halves, and the key loop trusts its stages.
#include "engine/base/keycodes.h"

namespace qx {
namespace {

constexpr bool sortedandunique()
{
    for (int i = 1; i < nkeycodes; i++)
        if (keycodes[i - 1].code >= keycodes[i].code) return false;
    return true;
}

constexpr bool withinthespan()
{
    for (const KeycodeInfo &k : keycodes)
        if (k.code != KC_MACROSAVE && (k.code < FIRSTCOMMAND || k.code > LASTCOMMAND)) return false;
    return true;
}

// Stage 1 takes its commands before ENTER has a say, so each of them says
// what ENTER makes of it; no other command keeps its plain form, and a code
// the stages never see has no ENTER form either.
constexpr bool entercolumnfits()
{
    for (const KeycodeInfo &k : keycodes) {
        if (k.stage == Stage::plain || k.enter == Stage::pre) return false;
        if (k.stage == Stage::ownenter && k.enter != Stage::plain && k.enter != Stage::ownenter) return false;
        if (k.stage != Stage::ownenter && k.enter == Stage::plain) return false;
        if (!isdispatchstage(k.stage) && k.enter != Stage::none) return false;
    }
    return true;
}

static_assert(sortedandunique(), "the command rows are in number order, each number once");
static_assert(withinthespan(), "a command number lies in FIRSTCOMMAND .. LASTCOMMAND");
static_assert(entercolumnfits(), "a command's ENTER column does not fit its stage");
static_assert(LASTCOMMAND + ENTERFORM < MACROKEY, "the ENTER forms lie below the macro keys");

}  // namespace
}  // namespace qx
