// Bindings: the parts of the Python extension module _ferolith, each of
// which adds its functions and classes to the module. The pure-Python
// package ferolith (python/ferolith/) wraps them into the public API.
#ifndef FEROLITH_PYTHON_BINDINGS_H
#define FEROLITH_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

// Core errors as Python exceptions (ErrorTranslation.cpp).
void RegisterErrors(pybind11::module_& m);
// Motif and the motif readers (MotifBindings.cpp).
void RegisterMotifs(pybind11::module_& m);
// The scan (ScanBindings.cpp).
void RegisterScan(pybind11::module_& m);
// The scan's result and its writers (ResultBindings.cpp).
void RegisterResults(pybind11::module_& m);

#endif
