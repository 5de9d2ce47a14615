/*
 * Turns an error code into the text that clients see.
 */
#include "server/core/error_codes.h"

#include <iterator>

namespace server {
namespace {

// Indexed by `ErrorCode`, so the order must match the enum.
constexpr const char* kErrorTexts[] = {
    "none",
    "failed",
    "Node not found",
    "target Node not found",
    "Group not found",
    "SynthDef not found",
    "no such command",
    "wrong argument type",
    "index out of range",
    "access denied",
    "no reply port",
    "invalid control index",
    "already logged in",
    "not logged in",
    "too many users",
    "too many nodes",
    "duplicate node ID",
    "negative node IDs are reserved",
    "out of real time memory",
    "unsupported header format",
    "unsupported sample format",
    "buf gen routine not found",
};
// Catches a missing or surplus text, but not two that are swapped.
static_assert(std::size(kErrorTexts) == errBufGenNotFound + 1);

} // namespace

// Negative codes and those past the table, which plug-ins may answer, get the fallback text.
const char* QZ_ErrorString(int code)
{
    return code >= 0 && code < std::ssize(kErrorTexts) ? kErrorTexts[code] : "unknown error";
}

} // namespace server
