/*
 * Turns the words of the command line into a CommandLine, or prints why it cannot. Parser takes an
 * option word, looks its letter up in two tables of plain options, and leaves the rest to a
 * switch; both ways write into the same result. Rules that span several options are checked once
 * all words are read, so options may come in any order. A refusal is printed where it is found and
 * travels as an exception to ParseCommandLine, which adds the usage.
 */
#include "server/program/command_line.h"

#include "server/core/print.h"
#include "server/net/login_guard.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

namespace server {
namespace {

constexpr long kMaxPort = 65535;

enum class Rounding { none, upToPowerOfTwo };

// The pointer to member lets one lookup write whichever count the letter selects.
struct CountOption {
    char letter;
    uint32_t WorldOptions::*field;
    Rounding rounding = Rounding::none;
};

// Upper and lower case are different options, as with 'z' and 'Z'. A letter in this table or the
// next is taken before ReadOtherOption sees it, so a case for it there would not be reached.
constexpr CountOption kCountOptions[] = {
    {'c', &WorldOptions::mControlBusCount},
    {'a', &WorldOptions::mAudioBusCount},
    {'i', &WorldOptions::mInputChannelCount},
    {'o', &WorldOptions::mOutputChannelCount},
    {'m', &WorldOptions::mRealTimeMemoryKB},
    {'w', &WorldOptions::mMaxWireBuffers},
    {'r', &WorldOptions::mRandomGeneratorCount},
    {'z', &WorldOptions::mBlockSize, Rounding::upToPowerOfTwo},
    {'Z', &WorldOptions::mPreferredHardwareBufferFrames, Rounding::upToPowerOfTwo},
    {'b', &WorldOptions::mBufferCount, Rounding::upToPowerOfTwo},
    {'n', &WorldOptions::mMaxNodes, Rounding::upToPowerOfTwo},
    {'d', &WorldOptions::mMaxSynthDefs, Rounding::upToPowerOfTwo},
    {'l', &WorldOptions::mMaxLogins, Rounding::upToPowerOfTwo},
};

struct TextOption {
    char letter;
    const char* WorldOptions::*field;
};

constexpr TextOption kTextOptions[] = {
    {'I', &WorldOptions::mInputStreamsEnabled},
    {'O', &WorldOptions::mOutputStreamsEnabled},
    {'U', &WorldOptions::mPluginPath},
    {'P', &WorldOptions::mRestrictedPath},
};

// The arguments must keep the order of the %d marks: sixteen defaults, then the two login limits.
// The limit per address is asked of a LoginGuard built for the default number of logins, so the
// text follows the rule that the guard applies.
void Usage()
{
    const WorldOptions& defaults = kDefaultWorldOptions;
    qzprintf(
        "quzari_synth  options:\n"
        "   -u <udp-port-number>    a port number 0-65535\n"
        "   -t <tcp-port-number>    a port number 0-65535\n"
        "   -B <bind-to-address>    an IPv4 address (default 127.0.0.1)\n"
        "          The ports listen on this address alone. 127.0.0.1 is reached from this\n"
        "          machine only, and is not published to Rendezvous. 0.0.0.0 opens them to\n"
        "          every network of this machine, one interface's address to its network.\n"
        "          Whoever reaches an open port may send every command, those that read\n"
        "          and write files included, unless -P restricts them; over TCP, -p asks\n"
        "          for a password first.\n"
        "   -c <number-of-control-bus-channels> (default %d)\n"
        "   -a <number-of-audio-bus-channels>   (default %d)\n"
        "   -i <number-of-input-bus-channels>   (default %d)\n"
        "   -o <number-of-output-bus-channels>  (default %d)\n"
        "   -z <block-size>                     (default %d)\n"
        "   -Z <hardware-buffer-size>           (default %d)\n"
        "   -S <hardware-sample-rate>           (default %d)\n"
        "   -b <number-of-sample-buffers>       (default %d)\n"
        "   -n <max-number-of-nodes>            (default %d)\n"
        "   -d <max-number-of-synth-defs>       (default %d)\n"
        "   -m <real-time-memory-size>          (default %d)\n"
        "   -w <number-of-wire-buffers>         (default %d)\n"
        "   -r <number-of-random-seeds>         (default %d)\n"
        "   -D <load synthdefs? 1 or 0>         (default %d)\n"
        "   -R <publish to Rendezvous? 1 or 0>  (default %d)\n"
        "   -l <max-logins>                     (default %d)\n"
        "          maximum number of named return addresses stored\n"
        "          also maximum number of tcp connections accepted; with -p, at most half\n"
        "          of them, and %d from one address, may be waiting to log in\n"
        "   -p <session-password>\n"
        "          When using TCP, the session password must be the first command sent,\n"
        "          within %d seconds of connecting. Each wrong one makes the next from the\n"
        "          same address wait a second longer. The default is no password.\n"
        "          UDP ports never require passwords, so for security use TCP.\n"
        "   -N <cmd-filename> <input-filename> <output-filename> <sample-rate> <header-format> <sample-format>\n"
        "   -I <input-streams-enabled>\n"
        "   -O <output-streams-enabled>\n"
        "   -M <server-mach-port-name> <reply-mach-port-name>\n"
        "   -H <hardware-device-name>\n"
        "   -v <verbosity>\n"
        "          0 is normal behaviour\n"
        "          -1 suppresses informational messages\n"
        "          -2 suppresses informational and many error messages\n"
        "   -U <ugen-plugins-path>    a colon-separated list of paths\n"
        "          if -U is specified, the standard paths are NOT searched for plugins.\n"
        "   -P <restricted-path>    \n"
        "          if specified, prevents file-accessing OSC commands from\n"
        "          accessing files outside <restricted-path>.\n"
        "\n"
        "To quit, send a 'quit' command via UDP or TCP, or press ctrl-C.\n"
        "\n",
        defaults.mControlBusCount, defaults.mAudioBusCount, defaults.mInputChannelCount,
        defaults.mOutputChannelCount, defaults.mBlockSize, defaults.mPreferredHardwareBufferFrames,
        defaults.mPreferredSampleRate, defaults.mBufferCount, defaults.mMaxNodes, defaults.mMaxSynthDefs,
        defaults.mRealTimeMemoryKB, defaults.mMaxWireBuffers, defaults.mRandomGeneratorCount,
        defaults.mLoadSynthDefs, defaults.mPublishServices, defaults.mMaxLogins,
        LoginGuard(int(defaults.mMaxLogins)).MaxWaitingPerAddress(), int(kLoginTimeLimit.count()));
}

// A word that is no number reads as 0. With rounding, 1000 becomes 1024, 1024 stays, and 0 or less
// becomes 1. The largest int, 2147483647, rounds to 2147483648, which still fits the unsigned
// result.
uint32_t ToCount(const char* word, Rounding rounding)
{
    const int number = std::atoi(word);
    return rounding == Rounding::none ? static_cast<uint32_t>(number)
                                      : std::bit_ceil(static_cast<uint32_t>(std::max(number, 1)));
}

// The fraction is dropped, so "44100.7" gives 44100. Zero, negative numbers, "nan" and words that
// are no number all fail the comparison and give 0. The upper limit is applied before the cast,
// because converting a double that is too large for the type is undefined.
uint32_t ToSampleRate(const char* word)
{
    const double rate = std::atof(word);
    return rate > 0 ? static_cast<uint32_t>(std::min<double>(rate, UINT32_MAX)) : 0;
}

// "_" holds the place of a file that is not wanted, so that the words after it keep their
// positions.
const char* ToOptionalFile(const char* word)
{
    return std::strcmp(word, "_") == 0 ? nullptr : word;
}

// mWords is what is still to be read and mOption the option word read last, which the messages
// name. One parser reads one command line, since Parse moves the result out.
class Parser {
public:
    // Thrown once the reason has been printed.
    struct Refusal {};

    explicit Parser(std::span<char*> words) : mWords(words) {}

    CommandLine Parse()
    {
        while (!mWords.empty()) {
            mOption = Next();
            // The value is the word after the option, not the rest of the same word: "-u57110" is
            // read as -u. A word without a dash gives '\0', which no table or case holds, so it
            // ends as an invalid option.
            const char letter = mOption[0] == '-' ? mOption[1] : '\0';
            if (!ReadTabledOption(letter))
                ReadOtherOption(letter);
        }
        // This asks whether a port was given, not whether it is nonzero, so "-u 0" is enough.
        if (mOptions.mRealTime && !mResult.udpPort && !mResult.tcpPort)
            Refuse("ERROR: There must be a -u and/or a -t options, or -N for nonrealtime.\n");
        // Added in 64 bits, because in 32 bits 4294967295 + 1 would wrap to 0 and pass.
        if (uint64_t{mOptions.mInputChannelCount} + mOptions.mOutputChannelCount > mOptions.mAudioBusCount)
            Refuse("ERROR: number of audio bus channels < inputs + outputs.\n");
        return std::move(mResult);
    }

private:
    // The format may name the option that is being read.
    [[noreturn]] void Refuse(const char* format) const
    {
        // Formats without %s leave the extra argument unused, which printf permits.
        qzprintf(format, mOption);
        throw Refusal();
    }

    std::span<char*> Take(size_t count)
    {
        // Checked before the split, since a subspan that starts beyond the end is undefined.
        if (mWords.size() < count) {
            Refuse(count > 1 ? "ERROR: More arguments expected after option %s\n"
                             : "ERROR: Argument expected after option %s\n");
        }
        // The exchange leaves the remainder in mWords and returns the old span, which is cut to
        // its head. With six words left and a count of 2, the caller gets two and four remain.
        return std::exchange(mWords, mWords.subspan(count)).first(count);
    }

    char* Next() { return Take(1)[0]; }

    bool ReadTabledOption(char letter)
    {
        if (const auto* option = std::ranges::find(kCountOptions, letter, &CountOption::letter);
            option != std::end(kCountOptions)) {
            mOptions.*option->field = ToCount(Next(), option->rounding);
            return true;
        }
        if (const auto* option = std::ranges::find(kTextOptions, letter, &TextOption::letter);
            option != std::end(kTextOptions)) {
            // Keeps the pointer and copies nothing, so the words must outlive the options.
            mOptions.*option->field = Next();
            return true;
        }
        return false;
    }

    void ReadOtherOption(char letter)
    {
        switch (letter) {
        case 'u':
            mResult.udpPort = ReadPort();
            break;
        case 't':
            mResult.tcpPort = ReadPort();
            break;
        case 'B':
            mResult.address = ReadAddress();
            break;
        case 'S':
            mOptions.mPreferredSampleRate = ToSampleRate(Next());
            break;
        case 'D':
            mOptions.mLoadSynthDefs = std::atoi(Next());
            break;
        // Only a positive number turns publishing on; "-R -1" turns it off, as 0 does.
        case 'R':
            mOptions.mPublishServices = std::atoi(Next()) > 0;
            break;
        case 'v':
            mOptions.mVerbosity = std::atoi(Next());
            break;
        case 'p':
            ReadPassword();
            break;
        case 'N':
            ReadRendering();
            break;
        case 'H':
            ReadDevices();
            break;
        case 'M': // names message ports, which Linux does not have
            // Both names must still be consumed, or the first would be taken for an option and
            // refused.
            Take(2);
            break;
        // Stands alone and takes no word after it.
        case 'L':
            mOptions.mLockMemory = false;
            break;
        case 'h':
            // Leaves without a message of its own. The caller sees the same empty result as for a
            // wrong command line.
            throw Refusal();
        default:
            Refuse("ERROR: Invalid option %s\n");
        }
    }

    // The whole word must be the number: "abc" would read as 0, which asks for any free port.
    int ReadPort()
    {
        // from_chars stops at the first character that does not fit, so "80x" fails the comparison
        // with the end, a number too large for long reports a failure, and "-1" or "65536" fails
        // the range. It accepts no leading blank or plus sign either.
        const std::string_view word = Next();
        long port = -1;
        const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), port);
        if (failure != std::errc() || end != word.data() + word.size() || port < 0 || port > kMaxPort)
            Refuse("ERROR: A port number 0-65535 is expected after option %s\n");
        return static_cast<int>(port);
    }

    uint32_t ReadAddress()
    {
        in_addr address{};
        if (inet_pton(AF_INET, Next(), &address) != 1)
            Refuse("ERROR: An IPv4 address is expected after option %s\n");
        return ntohl(address.s_addr);
    }

    void ReadPassword()
    {
        char* word = Next();
        // The string lives on the heap so that mPassword stays valid when the result is moved out
        // of the parser. A string held directly could keep short text inside itself, and moving it
        // would leave the pointer behind. The copy must be made before the word is overwritten.
        mResult.password = std::make_unique<std::string>(word);
        mOptions.mPassword = mResult.password->c_str();
        std::memset(word, 0, mResult.password->size());
    }

    void ReadRendering()
    {
        // Taking all six at once means that a short list is refused before any option has changed.
        const std::span<char*> words = Take(6);
        // Also lifts the demand for a port in Parse.
        mOptions.mRealTime = false;
        mOptions.mNRTCommandFile = ToOptionalFile(words[0]);
        mOptions.mNRTInputFile = ToOptionalFile(words[1]);
        // Taken as it stands: "_" has no special meaning for the output.
        mOptions.mNRTOutputFile = words[2];
        mOptions.mPreferredSampleRate = ToSampleRate(words[3]);
        mOptions.mNRTHeaderFormat = words[4];
        mOptions.mNRTSampleFormat = words[5];
    }

    void ReadDevices()
    {
        mOptions.mInputDeviceName = Next();
        // The second name is optional. In "-H hw:0 -u 57110" the next word starts with a dash, so
        // hw:0 serves for both input and output; a device whose name starts with a dash cannot be
        // given second.
        const bool hasSecondName = !mWords.empty() && mWords[0][0] != '-';
        mOptions.mOutputDeviceName = hasSecondName ? Next() : mOptions.mInputDeviceName;
    }

    std::span<char*> mWords;
    const char* mOption = "";
    CommandLine mResult;
    // Refers into mResult, so that setting an option fills the result directly.
    WorldOptions& mOptions = mResult.world;
};

} // namespace

// Only a Refusal becomes an empty result; other exceptions, such as a failed allocation, pass
// through to the caller.
std::optional<CommandLine> ParseCommandLine(std::span<char*> words)
try {
    return Parser(words).Parse();
} catch (const Parser::Refusal&) {
    Usage();
    return std::nullopt;
}

} // namespace server
