/*
 * Reads a presentation from memory, starts it, and lets a test play frames and evaluate scriptlets
 * in it. A file that could not be made ready is left unstarted, so IsReady is to be asked before
 * Frame or Value.
 */
#include "tests/support/LoadedScriptedPresentation.h"

#include "Core/DOM/DOMManager.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/Rect.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestComponents.h"

LoadedScriptedPresentation::LoadedScriptedPresentation(const std::vector<uint8_t>& bytes)
{
    manager_.SetOwner(kTestPlayerId, this);
    id_ = manager_.CreatePresentation();
    MemoryInput input(bytes);
    Guid document;
    manager_.ParseInto(&document, id_, &input.stream, u"memory", nullptr, false, nullptr, nullptr);
    if (!IsReady())
        return;
    // As the player goes on once a file is read.
    manager_.SetActivePresentation(id_);
    CPresentation& presentation = Presentation();
    presentation.SetViewport(Rect{0, 0, 64, 48});
    presentation.SetRenderRect(Rect{0, 0, 64, 48});
    presentation.Resume();
}

LoadedScriptedPresentation::~LoadedScriptedPresentation()
{
    // Done in the body, while the overrides and members still exist. Members go in reverse order,
    // so the render context would otherwise be gone before the manager.
    manager_.DestroyAll();
}

std::unique_ptr<IScriptWorld> LoadedScriptedPresentation::MakeScriptWorld()
{
    return std::make_unique<DOMManager>(nullptr);
}

CPresentation& LoadedScriptedPresentation::Presentation()
{
    // Dereferenced unchecked: the id must still name a presentation.
    return *manager_.FindPresentation(id_);
}

bool LoadedScriptedPresentation::IsReady()
{
    CPresentation* presentation = manager_.FindPresentation(id_);
    return presentation && presentation->IsReady();
}

void LoadedScriptedPresentation::Frame()
{
    // Emptied first, so the items afterwards belong to this frame alone.
    renderContext_.items.clear();
    Presentation().Tick(&renderContext_, false, nullptr);
}

std::string LoadedScriptedPresentation::Value(const char16_t* source)
{
    return ScriptletValue(*Presentation().GetDOMManager(), source);
}
