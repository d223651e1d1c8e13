// Type declarations of the npm package talvenor.

/** Why a text is or is not a valid number, in the order the checks run. */
export type Reason =
  | 'ok'
  | 'empty'
  | 'wrong-length'
  | 'bad-letter'
  | 'bad-form'
  | 'impossible-second'
  | 'bad-checksum';

/** National numbers, new-form resident numbers (since 2021-01-02), old-form resident numbers. */
export type Kind = 'national' | 'resident' | 'resident-old';
export type Gender = 'male' | 'female';
/** The holder's category that a new-form resident number's third digit gives. */
export type Category = 'foreign' | 'no-household-registration' | 'hong-kong-macao' | 'mainland';
/** Notes that do not make a number invalid. */
export type Note = 'retired-letter' | 'void-from-2031';

/**
 * The report of one check: the JSON object of `talvenor-cli verify --format jsonl`
 * without "line" and "input", with current_place spelled currentPlace.
 */
export interface Check {
  /** The text as checked: a-z upper-cased, nothing else changed (a lone surrogate reads U+FFFD). */
  id: string;
  valid: boolean;
  reason: Reason;
  /** Zero-based position of the offending character (the check digit for 'bad-checksum'), or null. */
  position: number | null;
  kind: Kind | null;
  gender: Gender | null;
  /** The region letter, whenever the length is right and the first character is a letter. */
  letter: string | null;
  /** The window's name for the letter's place (台北縣, ...). */
  place: string | null;
  /** The place's current official name (新北市, ...). */
  currentPlace: string | null;
  category: Category | null;
  /** Frozen; shared between reports. */
  notes: readonly Note[];
}

/** Checks any string as a number of any kind. Throws TypeError for a non-string. */
export function check(text: string): Check;

export interface ValidOptions {
  /** Normalise first (normalise()), as a person types: spaces, dashes, full width, lower case. */
  normalise?: boolean;
}

/** Whether the string is a valid number of any kind. Throws TypeError for a non-string. */
export function isValid(text: string, options?: ValidOptions): boolean;

export type Language = 'zh' | 'en';

/**
 * A short message for a reason, for a form: 'zh' (the default) the desktop window's texts where
 * it has one, 'en' English. Throws RangeError for an unknown reason or language.
 */
export function messageOf(reason: Reason, lang?: Language): string;

/**
 * The reason of each text as a code, an index into `reasons` (0 is 'ok'), without an object
 * per text. Throws TypeError unless given an array of strings.
 */
export function checkMany(texts: readonly string[]): Uint8Array;

/** The reason names by code: reasons[checkMany(texts)[i]]. */
export const reasons: readonly Reason[];

/** What generate() makes; every option but count may be left out. */
export interface GenerateOptions {
  /** How many numbers: 0 up to what an array holds. */
  count: number | bigint | string;
  /** 'national' (the default), 'resident' or 'resident-old'. */
  kind?: Kind;
  /**
   * A region letter (a-z alike) or a place name, by the window's list or today's official
   * name, 台 and 臺 alike, or the start of one; several as an array. Default: every letter
   * still issued for the kind.
   */
  place?: string | readonly string[];
  /** 'male', 'female' or 'any' (the default). */
  gender?: Gender | 'any';
  /** Resident kinds only. */
  category?: Category;
  /** 0 to 2^64-1 (past 2^53 as a bigint or a string); the same seed, the same numbers. Default: a random seed. */
  seed?: number | bigint | string;
  /** Each number at most once. */
  unique?: boolean;
  /**
   * The share made invalid on purpose: 0 to 1 (0.1) or a percentage ('10%'). The invalid
   * texts are spread evenly and fail for each reason in turn.
   */
  invalid?: number | string;
}

/**
 * Numbers of one kind, as `talvenor-cli generate` writes them with the same options: with a
 * seed, the same numbers. Throws TypeError for an option of the wrong type or an unknown one,
 * RangeError (with the rules' wording) for a value that cannot be used.
 */
export function generate(options: GenerateOptions): string[];

/**
 * The numbers generate() gives for the same options, one at a time, made a chunk at a time:
 * for any count (generate() refuses more than 10,000,000). Refusals as generate()'s.
 */
export function generateIter(options: GenerateOptions): IterableIterator<string>;

/**
 * The rules' normalising, for numbers copied from documents and web pages: ASCII spaces and
 * hyphens, no-break and zero-width spaces, joiners, the byte order mark, dashes, the minus
 * sign, the full-width hyphen and the ideographic space dropped; ASCII white space trimmed;
 * full-width digits and letters made ASCII; a-z made A-Z. Throws TypeError for a non-string.
 */
export function normalise(text: string): string;
/** The encodings a file may be read in, as talvenor-cli's --encoding names them, the default first. */
export const encodings: readonly string[];
/**
 * The encoding of a file, guessed from its first bytes as talvenor-cli
 * does: a UTF-16 byte order mark, NUL bytes between the characters
 * (UTF-16), bytes UTF-8 does not allow (Big5), else UTF-8.
 */
export function guessEncoding(bytes: Uint8Array): 'utf-8' | 'big5' | 'utf-16le' | 'utf-16be';

export type Confidence = 'low' | 'medium' | 'high';

/**
 * One number found in free text, as `talvenor-cli scan --format jsonl` reports it, except that
 * offset and length count UTF-16 units of the string scanned (the CLI counts UTF-8 bytes).
 */
export interface Find {
  /** 1-based line (counted by '\n') and column (in Unicode characters). */
  line: number;
  column: number;
  /** Where it is in the string scanned, in UTF-16 units: text.slice(offset, offset + length) is `found`. */
  offset: number;
  length: number;
  /** The text as found, separators and full-width forms included. */
  found: string;
  /** The number normalised: ten ASCII characters. */
  id: string;
  kind: Kind | null;
  valid: boolean;
  reason: Reason;
  /** 'high': valid with a context word (身分證, 居留證, ARC, ...) near; 'medium': valid; 'low': a near miss (only with `all`). */
  confidence: Confidence;
  /** The context word that made the find 'high', as listed; null if none. */
  keyword: string | null;
}

export interface ScanOptions {
  /** Also near misses: the form of a number that fails its checksum or names no kind. */
  all?: boolean;
  /** Context words added to the built-in ones. */
  keywords?: readonly string[];
}

/** Every number in free text, in order. Throws TypeError for bad arguments. */
export function scan(text: string, options?: ScanOptions): Find[];

export interface MaskOptions extends ScanOptions {
  /** Characters kept at the start and end of each number: "HEAD,TAIL" or [head, tail]; default 3,3; at least 4 stay masked. */
  keep?: string | readonly [number, number];
  /** Mask valid numbers only; by default near misses (a wrong check digit, an impossible second character) are masked too. */
  validOnly?: boolean;
}

/**
 * The text with the middle of every number found replaced by '*' ("A12****789"; '＊' for a
 * full-width character): valid numbers and near misses, never e-invoice numbers. `all` has no
 * effect here.
 */
export function mask(text: string, options?: MaskOptions): string;

/** A value meant to be one number, masked whole: all but its first and last characters ("A12****789"). */
export function maskId(text: string, options?: { keep?: string | readonly [number, number] }): string;

/** The numbers Talvenor checks, by name: 'id', 'ubn' (統一編號), 'invoice', 'citizen-certificate', 'mobile-barcode', 'donation-code'. */
export type NumberType = 'id' | 'ubn' | 'invoice' | 'citizen-certificate' | 'mobile-barcode' | 'donation-code';
export const numberTypes: readonly NumberType[];

export interface NumberCheck {
  input: string;
  type: NumberType;
  valid: boolean;
  reason: Reason;
  position: number | null;
  /** 'ubn' only: passes the rule of before 2023 (sum divisible by 10) as well; null for other types. */
  legacy: boolean | null;
}

/** A text checked as a number of `type` ('id' by default); `normalise` tidies it first. */
export function checkNumber(text: string, options?: { type?: NumberType; normalise?: boolean }): NumberCheck;
/** A text tidied as suits `type` (a mobile barcode keeps its '-'). */
export function normaliseNumber(text: string, options?: { type?: NumberType }): string;

/** 統一編號, the Unified Business Number: the rule since 2023 (weighted digit sum divisible by 5). */
export const ubn: {
  check(text: string, options?: { normalise?: boolean }): NumberCheck;
  isValid(text: string, options?: { normalise?: boolean }): boolean;
  normalise(text: string): string;
  /** Valid numbers, each equally likely, reproducible from `seed`; `legacyOnly`: those valid before 2023 too. At most 10,000,000. */
  generate(options: { count: number | bigint | string; seed?: number | bigint | string; legacyOnly?: boolean }): string[];
};

export type VerifyOutcome = 'empty' | 'wrong-length' | 'bad-format' | 'bad-checksum' | 'valid';

/** The desktop window's verification of a typed number, with its exact message. */
export interface Verification {
  outcome: VerifyOutcome;
  /** The text as tested: a-z upper-cased. */
  text: string;
  /** What the window shows: e.g. "A123456789 身分證字號合法！"; empty for 'empty'. */
  message: string;
  /** "錯誤" for the three errors, empty otherwise. */
  caption: string;
  /** True for 'wrong-length', 'bad-format' and 'bad-checksum'. */
  isError: boolean;
}

/**
 * The window's verification: a-z upper-cased, then length (a character outside ASCII counts
 * twice), form (a letter and nine digits) and check digit. Any second digit is summed.
 * Throws TypeError for a non-string.
 */
export function verifyId(text: string): Verification;

/**
 * The window's generation: a random valid national number for the place at `placePosition`
 * (0-25, the order of places()) and the gender ('any': either, drawn with the number), its
 * serial drawn from a seed of crypto.getRandomValues (Math.random where there is no crypto,
 * as in Node.js 18). Throws TypeError or RangeError for bad arguments.
 */
export function generateId(placePosition: number, gender: Gender | 'any'): string;

export interface Place {
  /** 0-25: the letter's place in code order, as generateId takes it. */
  position: number;
  letter: string;
  /** The letter's code in the checksum: 10-35. */
  code: number;
  /** The window's name for the place. */
  place: string;
  /** The current official name. */
  currentPlace: string;
  /** When the letter stopped being given to new numbers ('2010-12-25', '1974'); null while it is given. */
  retiredSince: string | null;
  /** The kinds of number given with the letter today (frozen); empty for a letter no longer given. */
  kindsIssued: readonly Kind[];
}

/** The region letters in code order (A B C ... W Z I O), with their places then and now and whether each is still given. */
export function places(): Place[];

/**
 * Settles once the WebAssembly module is running: at once in Node.js and in workers; on a
 * browser's main thread, `await ready()` before the first call. Also awaitable as `ready`.
 */
export const ready: (() => Promise<void>) & PromiseLike<void>;

declare const talvenor: {
  check: typeof check;
  isValid: typeof isValid;
  checkMany: typeof checkMany;
  reasons: typeof reasons;
  messageOf: typeof messageOf;
  verifyId: typeof verifyId;
  generateId: typeof generateId;
  generate: typeof generate;
  generateIter: typeof generateIter;
  normalise: typeof normalise;
  encodings: typeof encodings;
  guessEncoding: typeof guessEncoding;
  scan: typeof scan;
  mask: typeof mask;
  maskId: typeof maskId;
  numberTypes: typeof numberTypes;
  checkNumber: typeof checkNumber;
  normaliseNumber: typeof normaliseNumber;
  ubn: typeof ubn;
  places: typeof places;
  ready: typeof ready;
};
export default talvenor;
