#include "framework/base_tool.h"

#include "framework/annotation.h"
#include "host/suite_registry.h"

#include <new>

void* AIHeapObject::operator new(std::size_t size) {
    void* block = nullptr;
    try {
        if (blocks().blockAllocate(size, "", &block) != CW_OK) block = nullptr;
    } catch (const ai::Error&) {
        block = nullptr;  // the host offers no heap at the moment
    }
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void AIHeapObject::operator delete(void* block) noexcept {
    if (block == nullptr) return;
    try {
        blocks().blockFree(block);
    } catch (...) {
        // Without the host's heap the block cannot be given back; losing it beats crashing.
    }
}

namespace Tools {

void BaseTool::drawAnnotations(CWAnnotationMessage* message) { Tools::drawAnnotations(*this, message); }

void BaseTool::invalidateAnnotations(CWAnnotationMessage* /*message*/) { invalidateToolAnnotations(*this); }

}  // namespace Tools
