#include "lang/io/speech/utterance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float fullScale = 32768;

// Short enough to be rendered in a few hundredths of a second, so that speech starts at once.
constexpr size_t longestPiece = 240;

float sampleAt(std::span<const int16_t> samples, double position)
{
    const auto index = size_t(position);
    const float next = index + 1 < samples.size() ? samples[index + 1] : 0;
    return std::lerp(float(samples[index]), next, float(position - double(index))) / fullScale;
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where the piece that begins at `start` ends: after the last end of a sentence or clause in it that a space
// follows (so that 2.5 stays whole), else at its last space, else before a character that would not fit.
size_t endOfPiece(const std::string& text, size_t start)
{
    if (text.size() - start <= longestPiece)
        return text.size();
    const auto isSpace = [&](size_t at) { return text[at] == ' ' || text[at] == '\t' || text[at] == '\n'; };
    for (const std::string_view marks : {".!?;:", ",", ""}) {
        for (size_t end = start + longestPiece; end > start + longestPiece / 3; --end) {
            if (isSpace(end) && (marks.empty() || marks.find(text[end - 1]) != marks.npos))
                return end + 1;
        }
    }
    size_t end = start + longestPiece;
    while (end > start + 1 && isContinuation(text[end]))
        --end;
    return end;
}

// At least one, so that even an empty text is spoken and ends.
std::vector<std::string> piecesOf(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    do {
        const size_t end = endOfPiece(text, start);
        pieces.push_back(text.substr(start, end - start));
        start = end;
    } while (start < text.size());
    return pieces;
}

} // namespace

Utterance::Utterance(int channel, const std::string& text, const VoiceSettings& settings)
    : channel(channel), settings(settings), mTexts(piecesOf(text)), mPieces(mTexts.size())
{
}

void Utterance::addRendered(RenderedSpeech piece)
{
    const size_t index = mNumRendered;
    mPieces[index] = std::move(piece);
    mNumRendered = index + 1;
    if (mNumRendered == mTexts.size())
        finishRendering();
}

double Utterance::secondsAhead() const
{
    size_t samples = 0;
    int sampleRate = 1;
    for (size_t piece = mPiece; piece < mNumRendered; ++piece) {
        samples += mPieces[piece].samples.size();
        sampleRate = mPieces[piece].sampleRate;
    }
    return double(samples) / sampleRate;
}

void Utterance::releasePlayed()
{
    for (size_t piece = 0; piece < std::min<size_t>(mPiece, mNumRendered); ++piece) {
        if (!mPieces[piece].samples.empty())
            mPieces[piece] = {};
    }
}

size_t Utterance::limitInPiece(Ending end) const
{
    const RenderedSpeech& speech = mPieces[mPiece];
    size_t limit = speech.samples.size();
    if (end == Ending::AfterWord && mWordsOfPieceBegun < speech.wordStarts.size())
        limit = std::min(limit, speech.wordStarts[mWordsOfPieceBegun]);
    return limit;
}

bool Utterance::mixInto(std::span<float* const> outputs, int frames, double sampleRate)
{
    const Ending end = ending;
    const bool paused = isPaused;
    if (paused && end == Ending::WithText)
        return true;
    for (int i = 0; !paused && end != Ending::Now;) {
        const bool isRenderedWhole = mIsRendered;
        if (mPiece >= mNumRendered) {
            if (isRenderedWhole)
                break;
            return true;
        }
        if (i == frames)
            return true;
        const RenderedSpeech& speech = mPieces[mPiece];
        const size_t limit = limitInPiece(end);
        for (; i < frames && mPosition < double(limit); ++i) {
            const float sample = sampleAt(speech.samples, mPosition);
            for (float* output : outputs)
                output[i] += sample;
            mPosition += speech.sampleRate / sampleRate;
        }
        const double reached = std::min(mPosition, double(limit));
        const std::vector<size_t>& words = speech.wordStarts;
        for (; mWordsOfPieceBegun < words.size() && double(words[mWordsOfPieceBegun]) < reached;
             ++mWordsOfPieceBegun)
            ++mNumWordsBegun;
        if (mPosition < double(limit))
            return true;
        // A piece ends between words, so a word that is to be finished has been.
        if (end == Ending::AfterWord)
            break;
        mPosition = std::max(0.0, mPosition - double(speech.samples.size()));
        mWordsOfPieceBegun = 0;
        ++mPiece;
    }
    mIsOver = true;
    return false;
}
