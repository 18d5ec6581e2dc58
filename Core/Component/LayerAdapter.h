/*
 * Declares the property surface of a layer as plain floats, flags and colours, each forwarded to
 * the wrapped CLayer.
 */
#pragma once
// The adapter of a layer: what interpreters read and write of it.
#include "Core/Component/NodeAdapter.h"

class CLayer;
class Color;

class CLayerAdapter : public CNodeAdapter {
public:
    explicit CLayerAdapter(CLayer* component);
    virtual float GetX();
    virtual void SetX(float value);
    virtual float GetY();
    virtual void SetY(float value);
    virtual float GetWidth();
    virtual void SetWidth(float value);
    virtual float GetHeight();
    virtual void SetHeight(float value);
    virtual bool GetBorder();
    virtual void SetBorder(bool value);
    // Refers to the layer's own colour, so writing through it changes the layer.
    virtual Color& GetColor();
    virtual void SetColor(const Color& value);
    virtual bool GetTransparent();
    virtual void SetTransparent(bool value);

    CLayer* GetLayer() const noexcept { return typed_; }

private:
    // The component given to the constructor, kept under its own type; the adapter does not delete
    // it.
    CLayer* typed_;
};
