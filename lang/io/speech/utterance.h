// One text on its way to the loudspeaker. The language steers it, the renderer turns it into sound piece by
// piece, and the audio thread plays each piece as soon as it is there; none of them waits for another.
#pragma once

#include "platform/speech/speech_synthesis.h"

#include <atomic>
#include <span>

class Utterance {
public:
    enum class Ending { WithText, AfterWord, Now };

    Utterance(int channel, const std::string& text, const VoiceSettings& settings);

    const int channel;
    const VoiceSettings settings;

    // Any thread.
    std::atomic<bool> isPaused = false;
    std::atomic<Ending> ending = Ending::WithText;
    size_t numWordsBegun() const { return mNumWordsBegun; }
    bool isOver() const { return mIsOver; }

    // The renderer's. Pieces are rendered in order; the last may be cut short by `finishRendering`.
    bool hasRendered() const { return mNumRendered > 0; }
    bool isRendered() const { return mIsRendered; }
    const std::string& nextPiece() const { return mTexts[mNumRendered]; }
    void addRendered(RenderedSpeech piece);
    void finishRendering() { mIsRendered = true; }
    // What has been rendered and not yet played.
    double secondsAhead() const;
    // Gives back the memory of the pieces that have been played.
    void releasePlayed();

    // The audio thread's. Adds the next frames to every output. False when it is over, after which the
    // caller must not touch it. Where the next piece is not yet there, it waits in silence.
    bool mixInto(std::span<float* const> outputs, int frames, double sampleRate);

private:
    // Where the audio thread stands, and where the current word of its piece, or the piece, ends.
    size_t limitInPiece(Ending end) const;
    bool atEnd(Ending end) const;

    std::vector<std::string> mTexts;
    std::vector<RenderedSpeech> mPieces; // of the size of mTexts, so that it never moves
    std::atomic<size_t> mNumRendered = 0;
    std::atomic<bool> mIsRendered = false;

    std::atomic<size_t> mPiece = 0; // being played
    double mPosition = 0;           // in samples of that piece
    size_t mWordsOfPieceBegun = 0;
    std::atomic<size_t> mNumWordsBegun = 0;
    std::atomic<bool> mIsOver = false;
};
