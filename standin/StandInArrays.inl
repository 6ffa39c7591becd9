// Array helpers of the stand-in: the entries live on the same heap as
// reallocBlock, so the module may grow them.
#include <cstdlib>

namespace standin {

template <class T>
T* allocArray(int32_t count) {
    return static_cast<T*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(T)));
}

template <class T>
void setArraySize(DArray<T>& array, int32_t size, T fill) {
    array.entries = static_cast<T*>(std::realloc(array.entries, (size > 0 ? size : 1) * sizeof(T)));
    for (int32_t i = array.size; i < size; ++i) array.entries[i] = fill;
    array.size = size;
}

template <class T>
T& engineArrayAt(DArray<T>& array, int32_t index) {
    if (index < 0) throw EngineFault("DArray index negative");
    if (index >= array.size) setArraySize(array, index + 1);
    return array.entries[index];
}

}  // namespace standin
