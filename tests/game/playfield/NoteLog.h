#pragma once
#include <string>
#include <vector>

#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/GMXNotes.h"
#include "game/sheet/ExMath.h"

namespace korvane::test {

// What a play made, frame by frame: every note object at its creation (kind, speed, distance from its
// cell), every planned grid move and camera roll. Put it in the scene after the playfield, so that
// it sees each frame's new notes.
class NoteLog : public Behaviour {
public:
    struct Made {
        int index;
        std::string kind;  // the template
        float speed;
        float startZ;  // distance from its cell when made
        bool operator==(const Made&) const = default;
    };
    struct Move {
        float sourceSec, targetSec;
        int source, target;
        bool operator==(const Move&) const = default;
    };
    struct Roll {
        float sourceSec, targetSec, sourceRZ, targetDZ;
        bool operator==(const Roll&) const = default;
    };

    struct Record {
        std::vector<Made> made;
        std::vector<Move> moves;
        std::vector<Roll> rolls;

        int CountKind(const std::string& kind) const {
            int n = 0;
            for (const Made& m : made) n += m.kind == kind;
            return n;
        }
    };

    GMXNotes* notes = nullptr;
    Record record;

    void LateUpdate() override {
        for (; cursor_ < notes->notesIndex && cursor_ < static_cast<int>(notes->noteObjects.size()); ++cursor_) {
            GMXNoteTap* note = notes->noteObjects[static_cast<size_t>(cursor_)].get();
            if (!note) continue;
            record.made.push_back({cursor_, note->gameObject()->name, note->speed(),
                                   note->transform()->position().z - notes->GetGMXP(note->ixy()).z});
        }
        const CrazyGrid& g = *notes->crazyGrid;
        const Move move{g.sourceSec, g.targetSec, static_cast<int>(g.sourceGrid), static_cast<int>(g.targetGrid)};
        if (record.moves.empty() || !(record.moves.back() == move)) record.moves.push_back(move);
        const CrazyCam& c = *notes->crazyCam;
        const Roll roll{c.sourceSec, c.targetSec, c.sourceRZ, c.targetDZ};
        if (record.rolls.empty() || !(record.rolls.back() == roll)) record.rolls.push_back(roll);
    }

private:
    int cursor_ = 0;
};

}  // namespace korvane::test
