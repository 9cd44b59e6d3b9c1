// Motif (a weight matrix as read, before normalisation) and the motif
// readers for Python: read_motifs reads every format --motifs reads and
// picks matrices as --motif-ids does; Motif.from_counts makes a matrix of
// rows of four numbers, with the row check of the readers.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "motifs/MotifCollection.h"
#include "motifs/MotifFormat.h"
#include "motifs/MotifMatrix.h"
#include "motifs/MotifRow.h"
#include "motifs/MotifSelection.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace {

py::object OrNone(const std::string& s) { return s.empty() ? py::object(py::none()) : py::object(py::str(s)); }

// The --motif-ids list for ids: the IDs or names joined by commas.
std::string IdList(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) {
        if (id.find(',') != std::string::npos)
            throw py::value_error("ids: '" + id + "' holds a comma; an ID or name can't");
        if (!list.empty()) list += ',';
        list += id;
    }
    if (!list.empty() && list[0] == '@') throw py::value_error("ids: an ID or name can't start with '@'");
    return list;
}

std::vector<MotifMatrix> ReadMotifs(const std::string& path, const py::object& ids, const py::object& format) {
    MotifFormat f = format.is_none() ? MotifFormat::Auto : ParseMotifFormat(format.cast<std::string>());
    std::string list;
    if (!ids.is_none()) {
        std::vector<std::string> wanted = ids.cast<std::vector<std::string>>();
        if (wanted.empty()) throw py::value_error("ids: an empty list picks no matrix; give None for all");
        list = IdList(wanted);
    }
    py::gil_scoped_release nogil;
    return SelectMotifs(ReadMotifCollection(path, f), list, path);
}

MotifMatrix FromCounts(py::object rows, const std::string& id, const py::object& name) {
    if (py::hasattr(rows, "tolist")) rows = rows.attr("tolist")();  // a NumPy array
    MotifMatrix m;
    m.id = id;
    if (!name.is_none()) m.name = name.cast<std::string>();
    const std::string what = "motif " + id;
    for (py::handle row : rows) {
        std::vector<double> v;
        if (!py::isinstance<py::str>(row) && py::isinstance<py::sequence>(row)) v = row.cast<std::vector<double>>();
        if (v.size() != 4)
            throw py::value_error(what + ", row " + std::to_string(m.width + 1) +
                                  ": expected four numbers (A, C, G, T), found " +
                                  std::string(py::str(row)));
        CheckMotifRow(v.data(), what + ", row " + std::to_string(m.width + 1) + ": ");
        m.rows.insert(m.rows.end(), v.begin(), v.end());
        m.width++;
    }
    if (m.width == 0) throw py::value_error(what + " has no rows; expected rows of four numbers (A, C, G, T)");
    return m;
}

py::list Rows(const MotifMatrix& m) {
    py::list rows;
    for (int j = 0; j < m.width; j++)
        rows.append(py::make_tuple(m.rows[4 * j], m.rows[4 * j + 1], m.rows[4 * j + 2], m.rows[4 * j + 3]));
    return rows;
}

}  // namespace

void RegisterMotifs(py::module_& m) {
    py::class_<MotifMatrix>(m, "Motif",
                            "A weight matrix: its ID and name (None when not given), its width and its rows\n"
                            "of four numbers (A, C, G, T), counts or frequencies as given. The scan turns\n"
                            "each row into probabilities with a pseudocount, as the command line does.")
        .def_static("from_counts", &FromCounts, py::arg("rows"), py::arg("id"), py::arg("name") = py::none(),
                    "from_counts(rows, id, name=None) -> Motif\n\n"
                    "A matrix from rows of four numbers (A, C, G, T), one row a position: a list\n"
                    "of lists or tuples, or a NumPy array of shape (width, 4). Counts or\n"
                    "frequencies; no number may be negative or not finite and each row must\n"
                    "have a positive sum (ValueError otherwise).")
        .def_property_readonly("id", [](const MotifMatrix& mm) { return OrNone(mm.id); },
                               "The matrix ID (e.g. 'MA0212.1'), or None.")
        .def_property_readonly("name", [](const MotifMatrix& mm) { return OrNone(mm.name); },
                               "The matrix name (e.g. 'bcd'), or None.")
        .def_property_readonly("width", [](const MotifMatrix& mm) { return mm.width; }, "Number of positions.")
        .def_property_readonly("rows", &Rows,
                               "The rows as a list of (A, C, G, T) tuples of floats, as read.")
        .def(py::pickle(
            [](const MotifMatrix& mm) { return py::make_tuple(mm.id, mm.name, mm.width, mm.rows); },
            [](const py::tuple& t) {
                MotifMatrix mm;
                mm.id = t[0].cast<std::string>();
                mm.name = t[1].cast<std::string>();
                mm.width = t[2].cast<int>();
                mm.rows = t[3].cast<std::vector<double>>();
                if (mm.width < 1 || mm.rows.size() != 4 * static_cast<size_t>(mm.width))
                    throw py::value_error("a pickled Motif with " + std::to_string(mm.rows.size()) +
                                          " numbers for width " + std::to_string(mm.width));
                return mm;
            }))
        .def(
            "__eq__",
            [](const MotifMatrix& a, const MotifMatrix& b) {
                return a.id == b.id && a.name == b.name && a.width == b.width && a.rows == b.rows;
            },
            py::is_operator())
        .def("__repr__", [](const MotifMatrix& mm) {
            return "Motif(id=" + std::string(py::repr(OrNone(mm.id))) + ", name=" +
                   std::string(py::repr(OrNone(mm.name))) + ", width=" + std::to_string(mm.width) + ")";
        });

    m.def("_read_motifs", &ReadMotifs, py::arg("path"), py::arg("ids") = py::none(),
          py::arg("format") = py::none(), "The matrices of a motif file (see ferolith.read_motifs).");
}
