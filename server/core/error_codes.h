// What a command answers. Clients see the texts; plug-ins may answer any number.
#pragma once

namespace server {

enum ErrorCode : int {
    errNone,
    errFailed,
    errNodeNotFound,
    errTargetNodeNotFound,
    errGroupNotFound,
    errSynthDefNotFound,
    errNoSuchCommand,
    errWrongArgType,
    errIndexOutOfRange,
    errAccessDenied,
    errNoReplyPort,
    errInvalidControlIndex,
    errAlreadyLoggedIn,
    errNotLoggedIn,
    errTooManyUsers,
    errTooManyNodes,
    errDuplicateNodeID,
    errReservedNodeID,
    errOutOfRealTimeMemory,
    errUnsupportedHeaderFormat,
    errUnsupportedSampleFormat,
    errBufGenNotFound,
};

// Never null.
const char* QZ_ErrorString(int code);

} // namespace server
