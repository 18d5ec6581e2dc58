/*
 * Lists a creator under its type code while it is constructed.
 */
#include "Core/Component/ComponentCreator.h"

ComponentCreator::ComponentCreator(uint32_t typeCode) { ComponentCreatorRegistry::Register(typeCode, this); }
