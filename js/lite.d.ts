// talvenor/lite: the check in plain JavaScript, without WebAssembly.
import type { Reason, Kind, Gender } from './talvenor.js';

export interface LiteCheck {
  /** The text as checked: a-z upper-cased (a lone surrogate as U+FFFD). */
  id: string;
  valid: boolean;
  reason: Reason;
  /** Zero-based position of the offending character, or null. */
  position: number | null;
  kind: Kind | null;
  gender: Gender | null;
  /** The region letter, once the length is right and the first is A-Z. */
  letter: string | null;
}

export interface ValidOptions {
  /** Normalise first (normalise()), as a person types: spaces, dashes, full width, lower case. */
  normalise?: boolean;
}

export function isValid(text: string, options?: ValidOptions): boolean;
export function check(text: string): LiteCheck;
export function normalise(text: string): string;
export type Language = 'zh' | 'en';
/** A short message for a reason: 'zh' the desktop window's texts, 'en' English. */
export function messageOf(reason: Reason, lang?: Language): string;
export const reasons: readonly Reason[];
