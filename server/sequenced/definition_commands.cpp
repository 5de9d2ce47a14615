// The commands that bring synth definitions: read in stage 2, entered into the library in stage 3.
#include "server/commands/replies.h"
#include "server/definitions/library.h"
#include "server/definitions/loading.h"
#include "server/sequenced/handlers.h"
#include "server/sequenced/restricted_path.h"

namespace server {
namespace {

// A definition, a file, a folder or a pattern that is refused gets a "/fail" that says why. The completion
// message and "/done" follow all the same, because clients wait for them.
class DefinitionCommand : public QZ_SequencedCommand {
public:
    using QZ_SequencedCommand::QZ_SequencedCommand;

    int Init(qz_msg_iter& msg) final
    {
        const int error = InitSource(msg);
        return error ? error : ReadCompletionMsg(msg);
    }

protected:
    virtual const char* Name() const = 0;
    virtual int InitSource(qz_msg_iter& msg) { return ReadPathArgument(mWorld, msg, mSource); }
    virtual GraphDef* Load(const LoadHooks& hooks) = 0;

    // Relative to the restricted folder, if there is one.
    std::string SourcePath() const { return std::string(ShownPath(mWorld, mSource.Text())); }

    PooledBytes mSource;

private:
    bool Stage2() final
    {
        mDefinitions = Load({
            .confinedTo = RestrictedFolder(mWorld),
            .onRefusal = [this](const char* text) { SendFailure(&mReplyAddress, Name(), text); },
        });
        return true;
    }

    bool Stage3() final
    {
        GraphDef_Define(mWorld, mDefinitions);
        PerformCompletion();
        return true;
    }

    void Stage4() final { SendDone(Name()); }

    GraphDef* mDefinitions = nullptr;
};

class RecvSynthDefCmd final : public DefinitionCommand {
    using DefinitionCommand::DefinitionCommand;

    const char* Name() const override { return "/d_recv"; }

    int InitSource(qz_msg_iter& msg) override
    {
        const Bytes data = msg.getBlob();
        if (data.empty())
            return errWrongArgType;
        mSource = PooledBytes(mWorld, data);
        return errNone;
    }

    GraphDef* Load(const LoadHooks& hooks) override
    {
        return GraphDef_Recv(mWorld, mSource.View(), nullptr, hooks);
    }
};

class LoadSynthDefCmd final : public DefinitionCommand {
    using DefinitionCommand::DefinitionCommand;

    const char* Name() const override { return "/d_load"; }

    GraphDef* Load(const LoadHooks& hooks) override
    {
        return GraphDef_LoadGlob(mWorld, SourcePath(), nullptr, hooks);
    }
};

class LoadSynthDefDirCmd final : public DefinitionCommand {
    using DefinitionCommand::DefinitionCommand;

    const char* Name() const override { return "/d_loadDir"; }

    GraphDef* Load(const LoadHooks& hooks) override
    {
        return GraphDef_LoadDir(mWorld, SourcePath(), nullptr, hooks);
    }
};

} // namespace

int meth_d_recv(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<RecvSynthDefCmd>(world, msg, sender);
}

int meth_d_load(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<LoadSynthDefCmd>(world, msg, sender);
}

int meth_d_loadDir(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return StartSequencedCommand<LoadSynthDefDirCmd>(world, msg, sender);
}

} // namespace server
