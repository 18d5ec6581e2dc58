/*
 * Enters each adapter creator in the registry under its type code.
 */
#include "Core/Component/AdapterCreator.h"

AdapterCreator::AdapterCreator(uint32_t typeCode) { AdapterCreatorRegistry::Register(typeCode, this); }
