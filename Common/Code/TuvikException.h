#pragma once
// The abstract base of the engine's three exceptions, and the two small ones:
// the IO library's and the threads'. Raisers throw by value; catchers catch
// each class by reference, never the base.
#include "Common/Code/WideString.h"

#include <exception>

class CTuvikException : public std::exception {
public:
    virtual const char16_t* GetMessage() const noexcept = 0;
    // The message as 8-bit text, for diagnostics outside the engine.
    const char* what() const noexcept override;

protected:
    CTuvikException() = default;
    CTuvikException(const CTuvikException&) = default;
    CTuvikException& operator=(const CTuvikException&) = default;

private:
    mutable WideString whatText_;
};

class CIOException : public CTuvikException {
public:
    CIOException() = default;
    // The reason is for people (the host tells the user why a URL did not
    // open); the message stays the library's own.
    explicit CIOException(const WideString& reason) : reason_(reason) {}
    const char16_t* GetMessage() const noexcept override { return u"IOLibrary Exception"; }
    // Empty when the raiser gave none.
    const WideString& GetReason() const noexcept { return reason_; }

private:
    WideString reason_;
};

class CThreadException : public CTuvikException {
public:
    explicit CThreadException(const WideString& message) : message_(message) {}
    const char16_t* GetMessage() const noexcept override { return message_.GetText(); }

private:
    WideString message_;
};
