#include "Core/DOM/DOMManager.h"

#include "Core/Utility/ClientMode.h"

DOMManager::~DOMManager()
{
    if (registered_)
        DOMManagerRegistry::Instance().Remove(this);
}

void DOMManager::CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost*, IScriptMouseHost*,
                                   IScriptWindowHost*, IScriptKeyHost*)
{
    if (IsClientMode())
        return;
    playerId_ = playerId;
    presentation_ = presentation;
    EnableEvents();
    DOMManagerRegistry::Instance().Add(this);
    registered_ = true;
}

void DOMManager::DestroyScriptWorld()
{
    if (IsClientMode())
        return;
    DOMManagerRegistry::Instance().Remove(this);
    registered_ = false;
    presentation_ = nullptr;
}

void DOMManager::AddHostObject(IScriptableObject*) {}

void DOMManager::OnFrame(CEvent*) {}

void DOMManager::OnAssetCreated(uint32_t, uint32_t, VAsset*) {}

void DOMManager::OnAssetRemoved(uint32_t, uint32_t, VAsset*) {}

void DOMManager::OnAssetUpdated(uint32_t, VAsset*) {}
