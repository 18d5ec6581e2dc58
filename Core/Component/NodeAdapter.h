#pragma once
// The adapter front of every scene-graph node. The vector setters assign
// into the node's value objects in place, without telling the observer;
// the clickable setter goes through the node and notifies.
#include "Core/Component/ComponentAdapter.h"

class CNode;
class EulerRotation;
class Vector3;

class CNodeAdapter : public CComponentAdapter {
public:
    explicit CNodeAdapter(CNode* node);

    virtual Vector3& GetPosition();
    virtual void SetPosition(const Vector3& position);
    // Radians.
    virtual EulerRotation& GetRotation();
    virtual void SetRotation(const EulerRotation& rotation);
    virtual Vector3& GetScale();
    virtual void SetScale(const Vector3& scale);
    virtual Vector3& GetPivot();
    virtual void SetPivot(const Vector3& pivot);
    virtual bool GetClickable();
    virtual void SetClickable(bool clickable);

    CNode* GetNode() const noexcept { return node_; }

private:
    CNode* node_;
};
