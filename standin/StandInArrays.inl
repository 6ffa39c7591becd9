// Array helpers of the stand-in: the entries live on the same heap as
// reallocBlock, so the module may grow them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace standin {

template <class T>
T* allocArray(int32_t count) {
    return static_cast<T*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(T)));
}

template <class T>
bool setArraySize(DArray<T>& array, int32_t size, T fill) {
    const size_t count = size > 0 ? static_cast<size_t>(size) : 1;
    if (count > SIZE_MAX / sizeof(T)) return false;
    const int32_t kept = std::min(array.size, size);
    if (fill == T{} && size > array.size) {
        // Fresh zeroed pages: a huge array takes memory only where it is used.
        T* grown = static_cast<T*>(std::calloc(count, sizeof(T)));
        if (grown == nullptr) return false;
        if (array.entries != nullptr && kept > 0) std::memcpy(grown, array.entries, static_cast<size_t>(kept) * sizeof(T));
        std::free(array.entries);
        array.entries = grown;
    } else {
        T* resized = static_cast<T*>(std::realloc(array.entries, count * sizeof(T)));
        if (resized == nullptr) return false;
        array.entries = resized;
        for (int32_t i = array.size; i < size; ++i) array.entries[i] = fill;
    }
    array.size = size;
    return true;
}

template <class T>
T& engineArrayAt(DArray<T>& array, int32_t index) {
    if (index < 0) throw EngineFault("DArray index negative");
    if (index >= array.size) setArraySize(array, index + 1);
    return array.entries[index];
}

}  // namespace standin
