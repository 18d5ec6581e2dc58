#pragma once
// A value owned elsewhere (a node's bounding-box corner, a node's transform)
// as a script value object shows it. The script object never keeps an
// address into the owner: it reads, and for a writable view writes, through
// the view at every access. The view's functions may hold counted references
// of the owner; when the owner goes it detaches the view, which lets go of
// them, and every later access fails.
#include "Common/Code/QVSharedPtr.h"
#include "Core/Utility/RefCounted.h"

#include <functional>
#include <utility>

template <typename T>
class ScriptValueView final : public RefCounted {
public:
    // Each answers false once the owner's value is gone.
    using Reader = std::function<bool(T& out)>;
    using Writer = std::function<bool(const T& value)>;

    // Through the owner's reader and, for a writable view, its writer.
    static RefHolder<ScriptValueView> Make(Reader reader, Writer writer = nullptr)
    {
        return RefHolder<ScriptValueView>(new ScriptValueView(std::move(reader), std::move(writer)));
    }
    // A copy of the value as it is now, read-only.
    static RefHolder<ScriptValueView> Copy(const T& value)
    {
        return Make([value](T& out) {
            out = value;
            return true;
        });
    }
    // A value shared through a counted pointer; an empty pointer reads as gone.
    static RefHolder<ScriptValueView> Share(QVSharedPtr<T> value, bool writable)
    {
        Reader reader = [value](T& out) {
            if (!value.Get())
                return false;
            out = *value.Get();
            return true;
        };
        Writer writer;
        if (writable) {
            writer = [value](const T& in) {
                if (!value.Get())
                    return false;
                *value.Get() = in;
                return true;
            };
        }
        return Make(std::move(reader), std::move(writer));
    }

    // False when detached or the owner's value is gone; out is then unchanged.
    bool Read(T& out) const { return reader_ && reader_(out); }
    // False when detached, read-only or the owner's value is gone.
    bool Write(const T& value) { return writer_ && writer_(value); }
    bool IsWritable() const noexcept { return static_cast<bool>(writer_); }
    // The owner has gone: what the functions hold is let go now.
    void Detach() noexcept
    {
        Reader reader = std::move(reader_);
        Writer writer = std::move(writer_);
        reader_ = nullptr;
        writer_ = nullptr;
        detached_ = true;
    }
    bool IsDetached() const noexcept { return detached_; }

private:
    ScriptValueView(Reader reader, Writer writer) : reader_(std::move(reader)), writer_(std::move(writer)) {}

    Reader reader_;
    Writer writer_;
    bool detached_ = false;
};
