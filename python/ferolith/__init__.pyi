# Type stubs of the package ferolith, checked against the module with
# mypy's stubtest (ctest python_stubs).
import os
from dataclasses import dataclass
from typing import Iterable, Iterator, List, Mapping, Optional, Tuple, Union

import pandas

from ferolith._ferolith import Motif as Motif

__version__: str
__all__ = ["Motif", "Module", "ScanResult", "Site", "read_motifs", "scan", "__version__"]

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Letters = Union[str, bytes]

@dataclass(frozen=True)
class Site:
    motif: int
    motif_id: Optional[str]
    motif_name: str
    strand: str
    start: int
    end: int
    probability: float
    sequence: str
    chrom_start: int
    chrom_end: int
    chrom_strand: str

@dataclass(frozen=True)
class Module:
    record: str
    start: int
    end: int
    score: float
    e_value: Optional[float]
    q_value: Optional[float]
    sites_text: str
    site_names: str
    chrom: str
    chrom_start: int
    chrom_end: int
    p_value: Optional[float]
    number: int
    description: str
    low_complexity: Optional[float]
    sites: List[Site]

class ScanResult:
    motifs: List[Motif]
    def __init__(self, raw: object, motifs: Iterable[Motif]) -> None: ...
    @property
    def modules(self) -> List[Module]: ...
    @property
    def records_scanned(self) -> int: ...
    @property
    def windows(self) -> int: ...
    @property
    def search_space(self) -> Optional[float]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Module]: ...
    def to_dataframe(self) -> pandas.DataFrame: ...
    def sites_dataframe(self) -> pandas.DataFrame: ...
    def write_bed(self, path: _Path, sites: bool = ...) -> None: ...
    def write_gff(self, path: _Path) -> None: ...
    def write_table(self, path: _Path) -> None: ...
    def write_html(self, path: _Path) -> None: ...

def read_motifs(
    path: _Path, ids: Optional[Union[str, Iterable[str]]] = ..., format: Optional[str] = ...
) -> List[Motif]: ...
def scan(
    sequences: Union[_Path, Mapping[str, _Letters], Iterable[Tuple[str, _Letters]]],
    motifs: Union[_Path, Motif, Iterable[Motif]],
    L: int = ...,
    x: float = ...,
    both_strands: bool = ...,
    threads: int = ...,
    ambiguous_as_n: bool = ...,
    mask_lowercase: bool = ...,
    significance: bool = ...,
    seed: int = ...,
    search_space: Optional[int] = ...,
    max_evalue: Optional[float] = ...,
    repeat_discount: bool = ...,
    unique_windows: bool = ...,
    null_cache: bool = ...,
    self_calibration: bool = ...,
) -> ScanResult: ...
