#pragma once
// The payload part of a typed value. A value's kind says which payload type
// its holder has, so the typed accessors can reach the payload through the
// common base without asking the concrete class.

class ValueHolderBase {
public:
    virtual ~ValueHolderBase() = default;

protected:
    ValueHolderBase() = default;
    ValueHolderBase(const ValueHolderBase&) = default;
    ValueHolderBase& operator=(const ValueHolderBase&) = default;
};

template <typename T>
class ValueHolder : public ValueHolderBase {
public:
    explicit ValueHolder(const T& value) : payload(value) {}

    T payload;
};
