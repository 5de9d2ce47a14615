// Carries the packets of a MIDI client, with the port and the time at which each arrived, from the
// system's thread, which may be an audio thread, to one reader. A packet that finds no room is lost whole.
#pragma once

#include "foundation/sync/fifo.h"
#include "foundation/sync/sync_condition.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

using MidiBytes = std::vector<uint8_t>;

struct MidiPacket {
    int port;
    int32_t source; // 0 when the system does not say
    uint64_t nanos; // host time
    MidiBytes bytes;
};

class MidiInbox {
public:
    explicit MidiInbox(std::shared_ptr<QZ_SyncCondition> arrived) : mArrived(std::move(arrived)) {}

    // The writer's. It neither locks nor allocates.
    void put(int port, int32_t source, uint64_t nanos, std::span<const uint8_t> packet)
    {
        const size_t numPieces = (packet.size() + kPieceSize - 1) / kPieceSize;
        if (packet.empty() || size_t(mPieces.Room()) < numPieces)
            return;
        for (size_t done = 0; done < packet.size(); done += kPieceSize) {
            Piece piece{.nanos = nanos,
                        .source = source,
                        .port = uint8_t(port),
                        .size = uint8_t(std::min(kPieceSize, packet.size() - done)),
                        .isFirst = done == 0};
            piece.isLast = done + piece.size == packet.size();
            std::ranges::copy(packet.subspan(done, piece.size), piece.bytes);
            mPieces.Put(piece);
        }
        mArrived->Signal();
    }

    // The reader's.
    std::optional<MidiPacket> take()
    {
        while (mPieces.HasData()) {
            const Piece piece = mPieces.Get();
            if (piece.isFirst)
                mPacket = {piece.port, piece.source, piece.nanos, {}};
            mPacket.bytes.insert(mPacket.bytes.end(), piece.bytes, piece.bytes + piece.size);
            if (piece.isLast)
                return std::move(mPacket);
        }
        return std::nullopt;
    }

private:
    static constexpr size_t kPieceSize = 16;
    static constexpr int kNumPieces = 1 << 15;

    struct Piece {
        uint64_t nanos;
        int32_t source;
        uint8_t port;
        uint8_t size;
        bool isFirst;
        bool isLast;
        uint8_t bytes[kPieceSize];
    };

    QZ_FIFO<Piece, kNumPieces> mPieces;
    MidiPacket mPacket;
    const std::shared_ptr<QZ_SyncCondition> mArrived;
};
