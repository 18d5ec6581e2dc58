/*
 * Forwards each call to the node passed at construction, which is not checked for null and must
 * outlive every call. The getters return references into the node's value objects, so writing
 * through them changes the node.
 */
#include "Core/Component/NodeAdapter.h"

#include "Core/Component/Node.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Vector3.h"

CNodeAdapter::CNodeAdapter(CNode* node) : CComponentAdapter(node), node_(node) {}

Vector3& CNodeAdapter::GetPosition() { return *node_->GetPosition(); }
// Assigning through the getter changes the object's contents, so references obtained earlier from
// GetPosition read the new value.
void CNodeAdapter::SetPosition(const Vector3& position) { *node_->GetPosition() = position; }
EulerRotation& CNodeAdapter::GetRotation() { return *node_->GetRotation(); }
void CNodeAdapter::SetRotation(const EulerRotation& rotation) { *node_->GetRotation() = rotation; }
Vector3& CNodeAdapter::GetScale() { return *node_->GetScale(); }
void CNodeAdapter::SetScale(const Vector3& scale) { *node_->GetScale() = scale; }
Vector3& CNodeAdapter::GetPivot() { return *node_->GetPivot(); }
void CNodeAdapter::SetPivot(const Vector3& pivot) { *node_->GetPivot() = pivot; }
bool CNodeAdapter::GetClickable() { return node_->GetClickable(); }
void CNodeAdapter::SetClickable(bool clickable) { node_->SetClickable(clickable); }
