/*
 * Forwards an interpreter's reads and writes to the scene, unwrapping the shared colour to a plain
 * one on the way.
 */
#include "Core/Component/SceneAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
AdapterCreatorOf<CSceneAdapter, CScene> g_adapterCreatorOfSceneAdapter(kTypeScene);
} // namespace

CSceneAdapter::CSceneAdapter(CScene* component) : CComponentAdapter(component), typed_(component) {}
Color& CSceneAdapter::GetBackgroundColor() { return *typed_->GetBackgroundColor(); }
// Writes into the colour object the scene already holds instead of handing the scene's setter a
// new SharedColor, so a reference from GetBackgroundColor shows the new value.
void CSceneAdapter::SetBackgroundColor(const Color& value) { *typed_->GetBackgroundColor() = value; }
float CSceneAdapter::GetRenderPercentage() { return typed_->GetRenderPercentage(); }
void CSceneAdapter::SetRenderPercentage(float value) { typed_->SetRenderPercentage(value); }
bool CSceneAdapter::GetLoopPresentation() { return typed_->GetLoopPresentation(); }
void CSceneAdapter::SetLoopPresentation(bool value) { typed_->SetLoopPresentation(value); }

