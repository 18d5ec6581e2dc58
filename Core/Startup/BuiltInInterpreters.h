#pragma once
// The built-in interpreter classes as rows of the interpreter registry. The
// registry knows no interpreter class; start-up hands it these.
class InterpreterRegistry;

// Appends the twenty built-in rows in their fixed order. Call once.
void RegisterBuiltInInterpreters(InterpreterRegistry& registry);
