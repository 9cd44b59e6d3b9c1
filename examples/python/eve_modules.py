#!/usr/bin/env python3
"""Ferolith from Python on the bundled eve example: the four factors picked
by ID from JASPAR's insect collection, the 2 kb upstream of Drosophila
even-skipped scanned with them, and the modules (with their E- and
q-values) and sites shown as tables.

Run from anywhere once the package is importable, e.g. after ./test.sh:
    PYTHONPATH=build/python python3 examples/python/eve_modules.py
"""

from pathlib import Path

import ferolith

examples = Path(__file__).resolve().parent.parent
motifs = ferolith.read_motifs(
    examples / "jaspar2024/JASPAR2024_CORE_insects_non-redundant_pfms_transfac.txt",
    ids=["MA0212.1", "MA0049.1", "MA0452.3", "MA0447.1"],  # Bicoid, Hunchback, Kruppel, Giant
)
result = ferolith.scan(examples / "eve/eve_upstream2000_dm3.fa", motifs, x=0.005)

for module in result.modules:
    print(f"{module.record}: [{module.start},{module.end}] score {module.score:.6f} "
          f"E = {module.e_value:.3g} q = {module.q_value:.3g} "
          f"({module.chrom}:{module.chrom_start}-{module.chrom_end})")
    for site in module.sites:
        print(f"  {site.motif_name:4} {site.strand} {site.start:5}-{site.end:<5} "
              f"p = {site.probability:.3f}  {site.sequence}")

try:
    import pandas  # noqa: F401  (the tables need it)
except ImportError:
    print("(install pandas for the tables: apt-get install python3-pandas)")
else:
    print(result.to_dataframe()[["record", "start", "end", "score", "e_value", "q_value", "sites"]].to_string())
    print(result.sites_dataframe()[["motif_name", "strand", "start", "end", "probability"]].to_string())
