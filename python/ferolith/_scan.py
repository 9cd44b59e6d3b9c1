"""Reading motifs and scanning sequences: the arguments in Python's terms,
handed to the compiled core."""

from collections import abc as _abc

from ferolith import _arguments, _ferolith
from ferolith._results import ScanResult


def read_motifs(path, ids=None, format=None):
    """Read the weight matrices of a motif file.

    Parameters
    ----------
    path : str, bytes or os.PathLike
        A motif file in any format the command line's ``--motifs`` reads
        (JASPAR, MEME, TRANSFAC, HOMER, Cluster-Buster or the ``-M``
        layout), plain or gzip-compressed.
    ids : list of str, or str, optional
        The matrices to keep, by ID or name, in this order (as
        ``--motif-ids``); a str is one ID or name. Default None: every
        matrix, in file order. An empty entry ('' or blanks) is refused,
        as the command line refuses it.
    format : str, optional
        'jaspar', 'meme', 'transfac', 'homer', 'cluster-buster' or
        'ferolith'. Default None: recognised from the content.

    Returns
    -------
    list of Motif

    Raises
    ------
    FileNotFoundError, OSError
        The file can't be opened or read.
    ValueError
        The file holds no valid matrix, an ID matches nothing or is
        empty, or the format is unknown; the message is the command
        line's.
    TypeError
        An argument of the wrong kind (an ID that is not a str, ...).
    """
    if isinstance(ids, str):
        ids = [ids]
    elif ids is not None:
        if isinstance(ids, (bytes, bytearray)) or not isinstance(ids, _abc.Iterable):
            raise _arguments.refuse("ids", "a str, a list of str or None", ids)
        ids = list(ids)
    return _ferolith._read_motifs(_arguments.path("path", path), ids, format)


def _motif_list(motifs):
    if _arguments.is_path(motifs):
        return read_motifs(motifs)
    if isinstance(motifs, _ferolith.Motif):
        return [motifs]
    if not isinstance(motifs, _abc.Iterable):
        raise _arguments.refuse("motifs", "a list of Motif or a motif file", motifs)
    motifs = list(motifs)
    for m in motifs:
        if not isinstance(m, _ferolith.Motif):
            raise TypeError("motifs: expected Motif values (see read_motifs, Motif.from_counts), not "
                            + type(m).__name__)
    return motifs


def _records(sequences):
    """A FASTA path as bytes, or an iterator of (name, sequence) pairs."""
    if _arguments.is_path(sequences):
        return _arguments.path("sequences", sequences)
    if isinstance(sequences, _abc.Mapping):
        return iter(sequences.items())
    if isinstance(sequences, _abc.Iterable) and not isinstance(sequences, bytearray):
        return iter(sequences)
    raise TypeError("sequences: expected a FASTA path, a dict of name to sequence or an iterable of "
                    "(name, sequence) pairs, not " + type(sequences).__name__)


_INT64 = (-2**63, 2**63 - 1)


def _settings(motif_list, L, x, both_strands, threads, ambiguous_as_n, mask_lowercase, significance, seed,
              search_space, max_evalue, repeat_discount, unique_windows, null_cache, self_calibration):
    """The scan settings of the keywords; the scan checks their values."""
    a = _arguments
    s = _ferolith._ScanSettings()
    s.matrices = motif_list
    s.module_length = a.within("L", a.whole("L", L), *_INT64)
    s.module_rate = a.number("x", x)
    s.both_strands = a.flag("both_strands", both_strands)
    s.threads = a.within("threads", a.whole("threads", threads), *_INT64)
    s.ambiguous_as_n = a.flag("ambiguous_as_n", ambiguous_as_n)
    s.mask_lowercase = a.flag("mask_lowercase", mask_lowercase)
    s.significance = a.flag("significance", significance)
    s.seed = a.within("seed", a.whole("seed", seed), 0, 2**64 - 1)
    if search_space is not None:
        s.search_space = float(a.within("search_space", a.whole("search_space", search_space), *_INT64))
    if max_evalue is not None:
        s.max_evalue = a.number("max_evalue", max_evalue)
    s.discount_repeats = a.flag("repeat_discount", repeat_discount)
    s.unique_windows = a.flag("unique_windows", unique_windows)
    s.null_cache_folder = _ferolith._user_cache_folder() if a.flag("null_cache", null_cache) else ""
    s.self_calibration = a.flag("self_calibration", self_calibration)
    problem = s.check()
    if problem:
        raise ValueError(problem)
    return s


def scan(sequences, motifs, L=200, x=0.0005, both_strands=True, threads=0, ambiguous_as_n=False,
         mask_lowercase=False, significance=True, seed=1, search_space=None, max_evalue=None,
         repeat_discount=True, unique_windows=False, null_cache=True, self_calibration=True):
    """Find the cis-regulatory modules in sequences.

    The command line's scan, with the same results: a module-model forward
    recursion over windows of L bases, a two-state best path, and the
    sites decoded in each module window.

    Parameters
    ----------
    sequences : str, bytes, os.PathLike, dict or iterable
        A FASTA file (plain or gzip-compressed), a dict of record name to
        sequence, or any iterable of (name, sequence) pairs, e.g. a
        generator. Names are str: their first word is the module's
        record, the rest its description, as in the command line's
        table. Sequences are str or bytes; letters are read upper-cased,
        blanks and line ends are skipped. Records are read as a stream:
        a generator's records are taken in small batches and never held
        all at once.
    motifs : list of Motif, or str / bytes / os.PathLike
        The K weight matrices (read_motifs, Motif.from_counts), or a motif
        file whose matrices are all used.
    L : int, default 200
        The module length (-L).
    x : float, default 0.0005
        The expected module rate, from 0 to 1 (-x).
    both_strands : bool, default True
        Search both strands (-r 1) or the forward strand only (-r 0).
    threads : int, default 0
        Threads to scan with (--threads); 0: the cores this process may
        use. The results do not depend on it.
    ambiguous_as_n : bool, default False
        Read every letter other than A, C, G and T as N
        (--ambiguous-as-n).
    mask_lowercase : bool, default False
        Read every lower-case (soft-masked) letter as N, as if the
        sequence held N there (--mask-lowercase).
    significance : bool, default True
        Compute every module's E-, p- and q-value (Module.e_value,
        p_value, q_value), as the command line does whenever it writes a
        table, track or picture: background-only DNA of each record's
        composition is simulated and scanned with the same model
        (docs/evalues.md). False skips that work; the values are then None and the tracks are the
        command line's without E-values (BED6+2, GFF3 without evalue=).
    seed : int, default 1
        The seed of the simulated background (--seed), 0 to 2**64 - 1.
        The values do not depend on threads.
    search_space : int, optional
        The bases the E-values refer to (--search-space), 1 to 10**15,
        and at least the bases scanned. Default None: every base of this
        scan that is not N. Give the whole genome's size when scanning
        regions of it.
    max_evalue : float, optional
        Keep only the modules with E-value at most this (--max-evalue) in
        ``modules``, the tables and the tracks. Default None: every module.
        Needs significance=True.
    repeat_discount : bool, default True
        E-values leave out what motif words in low-complexity sequence and
        tandem repeats add to a module's score (off: --no-repeat-discount).
    unique_windows : bool, default False
        Report and count each genome window once, for records named by
        genome regions that overlap (--unique-windows).
    null_cache : bool, default True
        Keep the E-values' null in the user's cache folder
        ($XDG_CACHE_HOME/ferolith or ~/.cache/ferolith), so that the same
        scan run again reads it back (off: --no-null-cache).
    self_calibration : bool, default True
        Where the scan's own modules at an E-value of about a hundred are
        fewer than the null expects, scale the null down to them (off:
        --no-self-calibration).

    Returns
    -------
    ScanResult
        Its ``modules`` in input order; ``to_dataframe()``,
        ``sites_dataframe()``, ``write_bed()``, ``write_gff()``,
        ``write_table()``.

    Raises
    ------
    FileNotFoundError, OSError
        The FASTA file can't be opened or read.
    ValueError
        A bad parameter or record; the message is the command line's.
    TypeError
        An argument of the wrong kind.
    KeyboardInterrupt
        Ctrl-C; the scan stops within about a second in every phase:
        while it reads a generator (after the record the generator is
        making), while it scans (also inside a long record) and while it
        computes the E-values.

    The yes/no keywords take True or False (or 0 and 1); the scan
    releases the GIL, so scans in several Python threads run side by
    side.
    """
    motif_list = _motif_list(motifs)
    settings = _settings(motif_list, L, x, both_strands, threads, ambiguous_as_n, mask_lowercase,
                         significance, seed, search_space, max_evalue, repeat_discount, unique_windows, null_cache,
                         self_calibration)
    return ScanResult(_ferolith._scan(_records(sequences), settings), motif_list)
