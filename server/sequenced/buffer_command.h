// What the buffer commands have in common. Each does its work in stage 2, on the buffer's mirror record.
// Stage 3 copies that record into the engine's, so a unit sees the whole old state or the whole new one,
// and stage 4 frees the samples that the engine has stopped using.
#pragma once

#include "server/sequenced/sequenced_command.h"

namespace server {

class BufferCommand : public QZ_SequencedCommand {
public:
    using QZ_SequencedCommand::QZ_SequencedCommand;

    int Init(qz_msg_iter& msg) final;

protected:
    // As the replies give it.
    virtual const char* Name() const = 0;
    // Reads what follows the buffer number, and answers an `ErrorCode`.
    virtual int InitArguments(qz_msg_iter& msg) { return ReadCompletionMsg(msg); }
    // On the driver thread. One that answers false has replied, and has left the record as it was.
    virtual bool Work(SndBuf& mirror) = 0;
    virtual bool ChangesBuffer() const { return true; }

    // For `Work`: sends "/fail" and prints the text. Answers false.
    [[gnu::format(printf, 2, 3)]] bool Fail(const char* format, ...);
    // For `Work`: gives the record new, silent samples, or fails. A size of 0 changes nothing and succeeds.
    bool Allocate(SndBuf& mirror, int channels, int64_t frames, double sampleRate);

private:
    bool Stage2() final;
    bool Stage3() final;
    void Stage4() final;

    int32_t mBufferNumber = 0; // as it was asked for
    SndBuf mResult{};
    float* mReplacedData = nullptr;
};

void SndBuf_SetSampleRate(SndBuf* buffer, double sampleRate);

// Makes the record empty, without freeing anything. Its sample rate and its open file stay.
void SndBuf_Init(SndBuf* buffer);

} // namespace server
