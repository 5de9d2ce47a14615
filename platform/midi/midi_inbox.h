// Carries the packets of one MIDI connection from the system's thread, which may be an audio thread,
// to one reader. A packet that finds no room is lost whole.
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

class MidiInbox {
public:
    explicit MidiInbox(std::shared_ptr<QZ_SyncCondition> arrived) : mArrived(std::move(arrived)) {}

    // The writer's. It neither locks nor allocates.
    void put(std::span<const uint8_t> packet)
    {
        for (size_t done = 0; done < packet.size(); done += kPieceSize) {
            Piece piece{.size = uint8_t(std::min(kPieceSize, packet.size() - done)), .isFirst = done == 0};
            piece.isLast = done + piece.size == packet.size();
            std::ranges::copy(packet.subspan(done, piece.size), piece.bytes);
            if (!mPieces.Put(piece))
                break;
        }
        mArrived->Signal();
    }

    // The reader's.
    std::optional<MidiBytes> take()
    {
        while (mPieces.HasData()) {
            const Piece piece = mPieces.Get();
            if (piece.isFirst)
                mPacket.clear();
            mPacket.insert(mPacket.end(), piece.bytes, piece.bytes + piece.size);
            if (piece.isLast)
                return std::move(mPacket);
        }
        return std::nullopt;
    }

private:
    static constexpr size_t kPieceSize = 13;
    static constexpr int kNumPieces = 1 << 15;

    struct Piece {
        uint8_t size;
        bool isFirst;
        bool isLast;
        uint8_t bytes[kPieceSize];
    };

    QZ_FIFO<Piece, kNumPieces> mPieces;
    MidiBytes mPacket;
    const std::shared_ptr<QZ_SyncCondition> mArrived;
};
